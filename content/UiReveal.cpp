/*
 * Enabling takes a snapshot of the current alphas and resting position, and each later frame
 * computes the look from that snapshot, not from the frame before. Apply does all the writing, and
 * progress 1 gives the snapshot back exactly.
 */
#include "content/UiReveal.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace game::content {

// The targets are read when the reveal starts, so a look changed while hidden (a medal picture,
// a state colour) is what fades in.
void UiReveal::Collect() {
  images_ = gameObject()->GetComponentsInChildren<platform::Image>();
  labels_ = gameObject()->GetComponentsInChildren<platform::TextLabel>();
  imageAlpha_.resize(images_.size());
  labelAlpha_.resize(labels_.size());
  for (size_t i = 0; i < images_.size(); ++i) imageAlpha_[i] = images_[i]->color.a;
  for (size_t i = 0; i < labels_.size(); ++i) labelAlpha_[i] = labels_[i]->color.a;
  rect_ = GetComponent<platform::RectTransform>();
  if (rect_ != nullptr) restPosition_ = rect_->anchoredPosition;
}

void UiReveal::OnEnable() {
  Collect();
  elapsed_ = 0.0f;
  // With a duration of zero or less the full look is applied at once, and Update never divides by
  // it.
  playing_ = duration > 0.0f;
  Apply(playing_ ? 0.0f : 1.0f);
}

void UiReveal::OnDisable() {
  // The next enable collects again, so a half-faded alpha left here would become the new full
  // look.
  if (playing_) Apply(1.0f);
  playing_ = false;
}

void UiReveal::Update() {
  if (!playing_) return;
  elapsed_ += platform::Time::deltaTime;
  const float t = std::min(1.0f, elapsed_ / duration);
  Apply(t);
  if (t >= 1.0f) playing_ = false;
}

void UiReveal::Apply(float t) {
  // Fast start, soft landing: t = 0.5 gives 0.75, so with a slide of 40 the element is 10 units
  // below rest.
  const float eased = 1.0f - (1.0f - t) * (1.0f - t);
  for (size_t i = 0; i < images_.size(); ++i) images_[i]->color.a = imageAlpha_[i] * eased;
  for (size_t i = 0; i < labels_.size(); ++i) labels_[i]->color.a = labelAlpha_[i] * eased;
  if (rect_ != nullptr) rect_->anchoredPosition = restPosition_ - platform::Vector2(0.0f, slide * (1.0f - eased));
}

}  // namespace game::content
