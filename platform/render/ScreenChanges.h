#pragma once
// What part of an image changed since the last frame, told from what is drawn in it. Each thing
// drawn is given as a key (a hash of everything that decides its pixels: mesh, pose, colour...)
// and the screen rectangle its pixels can reach. A thing drawn in both frames with the same key
// and rectangle left its pixels as they were; one that is new, gone or changed marks both its
// old and its new rectangle. Finish gives the bounding rectangle of the marks of the last few
// frames (effects that trail by frames, such as a shadow map drawn over several, stay covered).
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

class ScreenChanges {
 public:
  static constexpr int kMostFramesKept = 8;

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
  ScreenRect Finish(int width, int height, int framesKept = 1);
  /// Forgets the last frame, so that the next Finish gives the whole image.
  void Reset();

 private:
  struct Item {
    std::uint64_t key;
    ScreenRect rect;
    bool operator<(const Item& other) const;
    bool operator==(const Item&) const = default;
  };
  ScreenRect ChangedItems() const;

  std::vector<Item> current_, last_;
  ScreenRect marked_;
  bool all_ = false;
  bool haveLast_ = false;
  int width_ = 0, height_ = 0;
  std::array<ScreenRect, kMostFramesKept> history_{};  ///< each frame's own changes, newest at [0]
};

}  // namespace platform
