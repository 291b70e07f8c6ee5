#include "platform/render/ScreenChanges.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace platform {

ScreenRect ScreenRect::Union(const ScreenRect& a, const ScreenRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

ScreenRect ScreenRect::Intersection(const ScreenRect& a, const ScreenRect& b) {
  const ScreenRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.Empty() ? ScreenRect{} : r;
}

// Eight bytes at a time through a multiply-xorshift mix; the tail is padded with zeros.
std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t seed) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint64_t h = seed ^ (0x9E3779B97F4A7C15ull * (size + 1));
  const auto mix = [&h](std::uint64_t word) {
    h ^= word * 0xBF58476D1CE4E5B9ull;
    h = (h << 27 | h >> 37) * 0x94D049BB133111EBull;
  };
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    mix(word);
  }
  if (i < size) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + i, size - i);
    mix(word);
  }
  h ^= h >> 31;
  return h;
}

bool ScreenChanges::Item::operator<(const Item& other) const {
  return std::tie(key, rect.x0, rect.y0, rect.x1, rect.y1) <
         std::tie(other.key, other.rect.x0, other.rect.y0, other.rect.x1, other.rect.y1);
}

// Both lists sorted: walked side by side, an item in one and not in the other is a change.
ScreenRect ScreenChanges::ChangedItems() const {
  ScreenRect changed;
  auto a = last_.begin(), b = current_.begin();
  while (a != last_.end() || b != current_.end()) {
    if (b == current_.end() || (a != last_.end() && *a < *b)) {
      changed = ScreenRect::Union(changed, (a++)->rect);
    } else if (a == last_.end() || *b < *a) {
      changed = ScreenRect::Union(changed, (b++)->rect);
    } else {
      ++a;
      ++b;
    }
  }
  return changed;
}

// The marks of a frame drawn whole for a reason of its own (MarkAll) are its item changes, as
// only those can trail into later frames.
ScreenRect ScreenChanges::Finish(int width, int height, int framesKept) {
  const ScreenRect whole = ScreenRect::Whole(width, height);
  std::sort(current_.begin(), current_.end());
  const bool comparable = haveLast_ && width == width_ && height == height_;
  std::copy_backward(history_.begin(), history_.end() - 1, history_.end());
  history_[0] = comparable ? ScreenRect::Intersection(ScreenRect::Union(marked_, ChangedItems()), whole) : whole;
  ScreenRect changed = history_[0];
  const int kept = std::clamp(framesKept, 1, kMostFramesKept);
  for (int i = 1; i < kept; ++i) changed = ScreenRect::Union(changed, ScreenRect::Intersection(history_[i], whole));
  if (all_) changed = whole;
  std::swap(current_, last_);
  current_.clear();
  marked_ = ScreenRect{};
  all_ = false;
  haveLast_ = true;
  width_ = width;
  height_ = height;
  return changed;
}

void ScreenChanges::Reset() {
  haveLast_ = false;
  current_.clear();
  last_.clear();
  marked_ = ScreenRect{};
  all_ = false;
  history_.fill(ScreenRect{});
}

}  // namespace platform
