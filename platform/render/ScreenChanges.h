#pragma once
// What part of an image changed since the last frame, told from what is drawn in it. Each thing
// drawn is given as a key (a hash of everything that decides its pixels: mesh, pose, colour...)
// and the screen rectangle its pixels can reach. A thing drawn in both frames with the same key
// and rectangle left its pixels as they were; one that is new, gone or changed marks both its
// old and its new rectangle. Finish gives the bounding rectangle of the marks of the last few
// frames (effects that trail by frames, such as a shadow map drawn over several, stay covered),
// and Parts a few rectangles that together cover every mark: where changes lie apart (a falling
// building, a soldier far from it), drawing two small parts costs less than their bounding box.
//
// The lists keep their capacity, so after the first frames nothing is allocated.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

/// Pixels [x0, x1) x [y0, y1), rows counted from the bottom as in OpenGL.
struct ScreenRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  bool operator==(const ScreenRect&) const = default;
  static ScreenRect Whole(int width, int height) { return {0, 0, width, height}; }
  /// The smallest rectangle holding both (an empty one holds nothing).
  static ScreenRect Union(const ScreenRect& a, const ScreenRect& b);
  static ScreenRect Intersection(const ScreenRect& a, const ScreenRect& b);
};

/// 64-bit hash of raw bytes, chained through `seed`.
std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t seed = 0);

/// Working storage of the split into parts, kept between frames.
struct SortScratch {
  std::vector<ScreenRect> rects, suffix;
  std::vector<int> counts;
};

class ScreenChanges {
 public:
  static constexpr int kMostFramesKept = 8;
  static constexpr int kMostParts = 8;

  /// Something drawn this frame.
  void Add(std::uint64_t key, const ScreenRect& rect) { current_.push_back({key, rect}); }
  /// `rect` changed this frame, whatever was drawn there.
  void Mark(const ScreenRect& rect) { marked_ = ScreenRect::Union(marked_, rect); }
  /// Everything changed this frame (the camera moved, the image was drawn over by others); the
  /// frames after it still redraw only what their own and the kept frames' items changed.
  void MarkAll() { all_ = true; }
  /// Ends the frame of a `width` x `height` image: the bounding rectangle of what changed in
  /// this frame and the `framesKept` - 1 before it (1 to kMostFramesKept), clipped to the image.
  /// The first frame, and one of another size, changed everywhere.
  /// `partCost`: the pixels one more part must save to be worth drawing on its own (what a
  /// pass costs beside its pixels); Parts stays the bounding rectangle alone when it is 0.
  ScreenRect Finish(int width, int height, int framesKept = 1, long long partCost = 0);
  /// After Finish: at most kMostParts rectangles, inside the bounding one, that hold every
  /// change; none when nothing changed.
  const std::vector<ScreenRect>& Parts() const { return parts_; }
  /// The pixels of all parts (overlaps counted twice, as they are drawn twice).
  long long PartsArea() const;
  /// Forgets the last frame, so that the next Finish gives the whole image.
  void Reset();

 private:
  struct Item {
    std::uint64_t key;
    ScreenRect rect;
    bool operator<(const Item& other) const;
  };
  /// Adds each item in one list and not in the other to `changed`.
  void ChangedItems(std::vector<ScreenRect>& changed) const;
  /// Splits `rects` into parts: each split in two along x or y where the two bounding boxes and
  /// the cost of a part save the most, while parts are left.
  void SplitIntoParts(std::vector<ScreenRect>& rects, long long partCost);

  std::vector<Item> current_, last_;
  ScreenRect marked_;
  bool all_ = false;
  bool haveLast_ = false;
  int width_ = 0, height_ = 0;
  /// Each frame's own changes, newest at [0], as at most kMostParts rectangles.
  std::array<std::array<ScreenRect, kMostParts>, kMostFramesKept> history_{};
  std::vector<ScreenRect> changed_, parts_;
  SortScratch scratch_;
};

}  // namespace platform
