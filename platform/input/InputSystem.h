#pragma once
// The input service: at the start of every frame it polls the current source into Input. The
// source is the window's mouse and keyboard, a script (tests, the autoplay bot) or a replay;
// switching sources between frames is allowed.

#include "platform/core/EngineService.h"
#include "platform/input/Input.h"

namespace platform {

class InputSystem final : public EngineService {
 public:
  explicit InputSystem(InputSource* source = nullptr) : source_(source) {}
  void SetSource(InputSource* source) { source_ = source; }
  InputSource* source() const { return source_; }
  void PollInput() override {
    if (source_ != nullptr) Input::Update(*source_);
  }

 private:
  InputSource* source_;
};

}  // namespace platform
