#pragma once
// One headless GL context for the whole test program (Mesa's llvmpipe through EGL surfaceless).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/HeadlessGlContext.h"

namespace platform::testing {

inline HeadlessGlContext* SharedGlContext() {
  static std::string error;
  static std::unique_ptr<HeadlessGlContext> context = HeadlessGlContext::Create(error);
  if (context == nullptr) ADD_FAILURE() << error;
  return context.get();
}

}  // namespace platform::testing
