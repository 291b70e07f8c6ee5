/*
 * Walks an object's subtree, writes the fade and text tracks into one clip, and gives the object
 * an animator with that clip as its single, non-looping state. Colours and active flags are read
 * during the call, so the subtree must be finished before AddOpening() runs.
 */
#include "content/PanelOpening.h"

#include <memory>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace game::content {

using namespace platform;

namespace {

// The track path of `object` below `root` ("" for the root itself).
std::string PathBelow(const GameObject* root, const GameObject* object) {
  std::string path;
  // Climbs from the object to the root, putting each name in front: a label in a card gives
  // "Card/Label".
  for (const Transform* t = object->transform(); t != nullptr && t->gameObject() != root; t = t->parent())
    path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
  return path;
}

// Images and labels of the subtree that shows with `root`: parts that start hidden open on
// their own.
void Collect(GameObject* root, GameObject* object, AnimationClip& clip, float seconds) {
  const std::string path = PathBelow(root, object);
  if (const auto* image = object->GetComponent<Image>()) {
    // Only alpha starts at zero, so the image keeps its hue while it fades in.
    Vector4 clear = image->color;
    clear.a = 0.0f;
    clip.AddTrack(path, AnimatedProperty::ImageColor).Key(0.0f, clear).Key(seconds, image->color);
  }
  // The root is left out because switching it off would disable the object that carries the
  // animator.
  if (object != root && object->GetComponent<TextLabel>() != nullptr)
    clip.AddTrack(path, AnimatedProperty::Active).Key(0.0f, false).Key(seconds * 0.5f, true);
  // Only children are tested, so a root that is itself inactive still gets its tracks.
  for (Transform* child : object->transform()->children())
    if (child->gameObject()->activeSelf()) Collect(root, child->gameObject(), clip, seconds);
}

}  // namespace

void AddOpening(GameObject* root, float seconds, std::string endEvent) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = root->name() + "Opening";
  clip->length = seconds;
  Collect(root, root, *clip, seconds);
  if (!endEvent.empty()) clip->AddEvent(seconds, std::move(endEvent));
  auto controller = std::make_shared<AnimatorController>();
  controller->name = clip->name;
  controller->AddState("Open", clip, /*loop=*/false);
  root->AddComponent<Animator>()->controller = controller;
}

}  // namespace game::content
