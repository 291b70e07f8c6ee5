/*
 * Resolves the target by name once, then reads its position afresh each frame, so a moving target
 * is followed.
 */
#include "enemies/LookAtCamera.h"

namespace game {

// The lookup replaces whatever SeeThis held before.
void LookAtCamera::Start() { SeeThis = platform::GameObject::Find(WhatToLookAt); }

void LookAtCamera::Update() {
  if (platform::GameObject* target = SeeThis) transform()->LookAt(target->transform()->position(), platform::kUp);
}

void LookAtCamera::KillOff() { gameObject()->SetActive(false); }

void LookAtCamera::Visit(platform::Visitor& v) {
  v.Field("SeeThis", SeeThis);
  v.Field("WhatToLookAt", WhatToLookAt);
  v.Operation("KillOff", [this] { KillOff(); });
}

}  // namespace game
