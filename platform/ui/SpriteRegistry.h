#pragma once
// Pictures for UI images, by the name an Image's `sprite` field gives. Content registers them
// at start (generated or loaded with Texture::Load); an unknown name draws a plain rect.

#include <map>
#include <memory>
#include <string>

#include "platform/core/StaticsRegistry.h"
#include "platform/render/Texture.h"

namespace platform {

class SpriteRegistry {
 public:
  static void Register(const std::string& name, std::shared_ptr<Texture> texture) {
    sprites_[name] = std::move(texture);
  }
  static const Texture* Find(const std::string& name) {
    auto it = sprites_.find(name);
    return it != sprites_.end() ? it->second.get() : nullptr;
  }
  static void ResetStatics() { sprites_.clear(); }

 private:
  static inline std::map<std::string, std::shared_ptr<Texture>, std::less<>> sprites_;
};

inline const bool kSpriteRegistryStatics = RegisterStatics("SpriteRegistry", &SpriteRegistry::ResetStatics);

}  // namespace platform
