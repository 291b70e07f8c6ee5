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
void ScreenChanges::ChangedItems(std::vector<ScreenRect>& changed) const {
  auto a = last_.begin(), b = current_.begin();
  while (a != last_.end() || b != current_.end()) {
    if (b == current_.end() || (a != last_.end() && *a < *b)) {
      changed.push_back((a++)->rect);
    } else if (a == last_.end() || *b < *a) {
      changed.push_back((b++)->rect);
    } else {
      ++a;
      ++b;
    }
  }
}

namespace {

struct Group {
  size_t begin, end;
  ScreenRect box;
};

ScreenRect BoxOf(const std::vector<ScreenRect>& rects, size_t begin, size_t end) {
  ScreenRect box;
  for (size_t i = begin; i < end; ++i) box = ScreenRect::Union(box, rects[i]);
  return box;
}

// Orders rects[begin, end) by their middles along x (axis 0) or y (axis 1), keeping the order of
// equal ones: counted, as the middles of rectangles in an image span a few thousand values.
void SortAlong(std::vector<ScreenRect>& rects, size_t begin, size_t end, int axis, SortScratch& scratch) {
  const auto key = [axis](const ScreenRect& r) { return axis == 0 ? r.x0 + r.x1 : r.y0 + r.y1; };
  if (end - begin < 2) return;
  int low = key(rects[begin]), high = low;
  for (size_t i = begin; i < end; ++i) {
    low = std::min(low, key(rects[i]));
    high = std::max(high, key(rects[i]));
  }
  const auto first = rects.begin() + static_cast<std::ptrdiff_t>(begin), last = rects.begin() + static_cast<std::ptrdiff_t>(end);
  constexpr int kMostCounted = 1 << 16;
  if (high - low >= kMostCounted) {
    std::stable_sort(first, last, [&key](const ScreenRect& a, const ScreenRect& b) { return key(a) < key(b); });
    return;
  }
  scratch.counts.assign(static_cast<size_t>(high - low) + 2, 0);
  for (size_t i = begin; i < end; ++i) ++scratch.counts[static_cast<size_t>(key(rects[i]) - low) + 1];
  for (size_t k = 1; k < scratch.counts.size(); ++k) scratch.counts[k] += scratch.counts[k - 1];
  scratch.rects.resize(end - begin);
  for (size_t i = begin; i < end; ++i)
    scratch.rects[static_cast<size_t>(scratch.counts[static_cast<size_t>(key(rects[i]) - low)]++)] = rects[i];
  std::copy(scratch.rects.begin(), scratch.rects.end(), first);
}

struct Split {
  long long saving = 0;
  int axis = -1;
  size_t at = 0;  ///< the first rect of the second half
};

// The split of the group, along either axis, that saves the most pixels, less the part's cost.
Split BestSplit(std::vector<ScreenRect>& rects, const Group& group, long long partCost, SortScratch& scratch) {
  std::vector<ScreenRect>& suffix = scratch.suffix;
  Split best;
  const size_t n = group.end - group.begin;
  if (n < 2) return best;
  suffix.resize(n + 1);
  for (int axis = 0; axis < 2; ++axis) {
    SortAlong(rects, group.begin, group.end, axis, scratch);
    suffix[n] = ScreenRect{};
    for (size_t i = n; i-- > 0;) suffix[i] = ScreenRect::Union(suffix[i + 1], rects[group.begin + i]);
    ScreenRect prefix;
    for (size_t i = 1; i < n; ++i) {
      prefix = ScreenRect::Union(prefix, rects[group.begin + i - 1]);
      const long long saving = group.box.Area() - prefix.Area() - suffix[i].Area() - partCost;
      if (saving > best.saving) best = {saving, axis, group.begin + i};
    }
  }
  return best;
}

}  // namespace

// Greedy: the group whose best split saves the most is split, while any split saves more than a
// part costs. A group's best split is worked out once, when the group is made.
void ScreenChanges::SplitIntoParts(std::vector<ScreenRect>& rects, long long partCost) {
  parts_.clear();
  if (rects.empty()) return;
  std::array<Group, kMostParts> groups{};
  std::array<Split, kMostParts> best{};
  size_t count = 1;
  groups[0] = {0, rects.size(), BoxOf(rects, 0, rects.size())};
  if (partCost > 0) best[0] = BestSplit(rects, groups[0], partCost, scratch_);
  while (partCost > 0 && count < groups.size()) {
    size_t which = 0;
    for (size_t g = 1; g < count; ++g)
      if (best[g].saving > best[which].saving) which = g;
    if (best[which].axis < 0) break;
    const Group group = groups[which];
    const Split split = best[which];
    SortAlong(rects, group.begin, group.end, split.axis, scratch_);
    groups[which] = {group.begin, split.at, BoxOf(rects, group.begin, split.at)};
    groups[count] = {split.at, group.end, BoxOf(rects, split.at, group.end)};
    best[which] = BestSplit(rects, groups[which], partCost, scratch_);
    best[count] = BestSplit(rects, groups[count], partCost, scratch_);
    ++count;
  }
  for (size_t g = 0; g < count; ++g) parts_.push_back(groups[g].box);
}

long long ScreenChanges::PartsArea() const {
  long long area = 0;
  for (const ScreenRect& part : parts_) area += part.Area();
  return area;
}

// The marks of a frame drawn whole for a reason of its own (MarkAll) are its item changes, as
// only those can trail into later frames.
ScreenRect ScreenChanges::Finish(int width, int height, int framesKept, long long partCost) {
  const ScreenRect whole = ScreenRect::Whole(width, height);
  std::sort(current_.begin(), current_.end());
  changed_.clear();
  if (haveLast_ && width == width_ && height == height_) {
    ChangedItems(changed_);
    changed_.push_back(marked_);
  } else {
    changed_.push_back(whole);
  }
  for (ScreenRect& rect : changed_) rect = ScreenRect::Intersection(rect, whole);
  changed_.erase(std::remove_if(changed_.begin(), changed_.end(), [](const ScreenRect& r) { return r.Empty(); }),
                 changed_.end());
  // This frame's own parts go into the history; the frame draws those of the kept frames too.
  SplitIntoParts(changed_, partCost);
  std::copy_backward(history_.begin(), history_.end() - 1, history_.end());
  history_[0].fill(ScreenRect{});
  std::copy(parts_.begin(), parts_.end(), history_[0].begin());
  if (all_) {
    parts_.assign(1, whole);  // drawn whole anyway: the kept frames' parts need no split
  } else {
    const int kept = std::clamp(framesKept, 1, kMostFramesKept);
    changed_.clear();
    for (int frame = 0; frame < kept; ++frame)
      for (const ScreenRect& part : history_[static_cast<size_t>(frame)])
        if (!part.Empty()) changed_.push_back(ScreenRect::Intersection(part, whole));
    SplitIntoParts(changed_, partCost);
  }
  std::swap(current_, last_);
  current_.clear();
  marked_ = ScreenRect{};
  all_ = false;
  haveLast_ = true;
  width_ = width;
  height_ = height;
  ScreenRect bounds;
  for (const ScreenRect& part : parts_) bounds = ScreenRect::Union(bounds, part);
  return bounds;
}

void ScreenChanges::Reset() {
  haveLast_ = false;
  current_.clear();
  last_.clear();
  marked_ = ScreenRect{};
  all_ = false;
  for (auto& frame : history_) frame.fill(ScreenRect{});
  parts_.clear();
}

}  // namespace platform
