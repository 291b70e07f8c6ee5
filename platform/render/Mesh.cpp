/*
 * Stores mesh data as byte records and converts between them and plain floats. A layout is checked
 * and packed into offsets and strides first; record copies and the typed getters and setters then
 * find each value at vertex × stride + offset. Bulk filling runs in order, because each step is
 * checked against the one before: vertex parameters, vertex data, index parameters, index data,
 * then submeshes, whose indices are tested against the vertex count. The hand setters reach the
 * same buffers and add missing attributes to the layout as they go. Mutators check their arguments
 * before they change members, and then raise the version.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// Held as signed 64-bit values so that negative ints and full 32-bit unsigned indices can both be
// compared with them without a sign conversion.
constexpr std::int64_t kMaxIndex16 = 0xFFFF;
constexpr std::int64_t kMaxIndex32 = 0xFFFFFFFFll;

// Widens an IEEE half to a float. Every half has an exact float counterpart, so nothing is rounded
// here.
float HalfToFloat(std::uint16_t half) {
  const std::uint32_t sign = (half & 0x8000u) << 16;
  const std::uint32_t exponent = (half >> 10) & 0x1Fu;
  const std::uint32_t mantissa = half & 0x3FFu;
  if (exponent == 0) {  // zero or subnormal: mantissa × 2^-24
    const float magnitude = std::ldexp(static_cast<float>(mantissa), -24);
    // The sign is applied by negation, so a half of 0x8000 comes back as -0.0 and not as +0.0.
    return sign ? -magnitude : magnitude;
  }
  std::uint32_t bits = 0;
  if (exponent == 0x1F) {
    // Infinity has a zero mantissa and NaN a nonzero one; shifting the mantissa keeps that
    // difference.
    bits = sign | 0x7F800000u | (mantissa << 13);
  } else {
    // The exponent bias changes from 15 to 127, hence the 112. For 0x3C00 the exponent field is
    // 15, 15 + 112 = 127, and the result is 1.0.
    bits = sign | ((exponent + 112u) << 23) | (mantissa << 13);
  }
  return std::bit_cast<float>(bits);
}

// Narrows a float to an IEEE half, rounding to the nearest value and, in the default rounding
// mode, to even on ties. Values that are too large become infinity and tiny ones become subnormals
// or a signed zero.
std::uint16_t FloatToHalf(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const auto sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
  // NaN has to leave first: every comparison below is false for it, so it would fall through to
  // the normal path. The payload is dropped and only the sign is kept.
  if (std::isnan(value)) return static_cast<std::uint16_t>(sign | 0x7E00u);
  const float magnitude = std::fabs(value);
  // The largest finite half is 65504 and the next step would be 65536. 65520 lies midway, and the
  // tie goes to even, which is infinity, so the test includes equality.
  if (magnitude >= 65520.0f) return static_cast<std::uint16_t>(sign | 0x7C00u);
  if (magnitude < 6.103515625e-05f) {  // below the smallest normal half: subnormal steps of 2^-24
    // Rounding up may give 1024 steps, which is 0x400, the bit pattern of the smallest normal
    // half, so that carry needs no special case.
    const auto steps = static_cast<std::uint16_t>(std::nearbyint(std::ldexp(magnitude, 24)));
    return static_cast<std::uint16_t>(sign | steps);
  }
  int exponent = 0;
  const float fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction × 2^exponent
  // Rounding the 11-bit significand may carry into the exponent; the sum below absorbs that.
  const auto significand = static_cast<std::uint32_t>(std::nearbyint(std::ldexp(fraction, 11)));
  // The fraction from frexp lies in [0.5, 1), one binary place lower than the 1.x form of a half,
  // so the bias added is 14 and not 15. For 1.0 the fraction is 0.5 and the exponent 1: biased is
  // 15 << 10 = 0x3C00, the significand is 1024, and after taking off the implicit bit 0x400 the
  // result is 0x3C00.
  const std::uint32_t biased = static_cast<std::uint32_t>(exponent + 14) << 10;
  return static_cast<std::uint16_t>(sign | (biased + (significand - 0x400u)));
}

// Goes through memcpy because a component may sit at any byte address in a record; reading through
// a cast pointer would break the alignment and aliasing rules.
template <typename T>
T LoadAs(const std::byte* source) {
  T value;
  std::memcpy(&value, source, sizeof(T));
  return value;
}

template <typename T>
void StoreAs(std::byte* target, T value) {
  std::memcpy(target, &value, sizeof(T));
}

// Rounds to the nearest integer and saturates at the limits of T. The clamp must come before the
// cast, since converting an out-of-range floating value to an integer is undefined; infinities end
// up at a limit too.
template <typename T>
T ClampRound(float value) {
  // std::clamp would pass NaN through to the cast, so it becomes zero here.
  if (std::isnan(value)) return T{0};
  // The limits are held as doubles because a float cannot represent the largest 32-bit integers
  // exactly: 4294967295 would turn into 4294967296, one past the range.
  const auto lo = static_cast<double>(std::numeric_limits<T>::min());
  const auto hi = static_cast<double>(std::numeric_limits<T>::max());
  return static_cast<T>(std::clamp(std::nearbyint(static_cast<double>(value)), lo, hi));
}

// Reads one component as a float. Normalized formats are divided by their largest value, integer
// formats keep their numeric value, and 32-bit integers beyond 2^24 may lose low bits.
float Decode(VertexAttributeFormat format, const std::byte* source) {
  switch (format) {
    case VertexAttributeFormat::Float32: return LoadAs<float>(source);
    case VertexAttributeFormat::Float16: return HalfToFloat(LoadAs<std::uint16_t>(source));
    case VertexAttributeFormat::UNorm8: return LoadAs<std::uint8_t>(source) / 255.0f;
    case VertexAttributeFormat::SNorm8:
      // Signed formats have one more negative code than positive ones: -128 / 127 is about -1.008,
      // so it is raised to -1 and both -128 and -127 read as -1.
      return std::max(LoadAs<std::int8_t>(source) / 127.0f, -1.0f);
    case VertexAttributeFormat::UNorm16: return LoadAs<std::uint16_t>(source) / 65535.0f;
    case VertexAttributeFormat::SNorm16:
      return std::max(LoadAs<std::int16_t>(source) / 32767.0f, -1.0f);
    case VertexAttributeFormat::UInt8: return LoadAs<std::uint8_t>(source);
    case VertexAttributeFormat::SInt8: return LoadAs<std::int8_t>(source);
    case VertexAttributeFormat::UInt16: return LoadAs<std::uint16_t>(source);
    case VertexAttributeFormat::SInt16: return LoadAs<std::int16_t>(source);
    case VertexAttributeFormat::UInt32: return static_cast<float>(LoadAs<std::uint32_t>(source));
    case VertexAttributeFormat::SInt32: return static_cast<float>(LoadAs<std::int32_t>(source));
  }
  return 0.0f;
}

// The inverse of Decode for one component. Input outside a format's range saturates: 2.0 as UNorm8
// becomes 510 and is stored as 255, while 0.5 becomes 127.5 and is stored as 128.
void Encode(VertexAttributeFormat format, float value, std::byte* target) {
  switch (format) {
    case VertexAttributeFormat::Float32: StoreAs(target, value); return;
    case VertexAttributeFormat::Float16: StoreAs(target, FloatToHalf(value)); return;
    case VertexAttributeFormat::UNorm8: StoreAs(target, ClampRound<std::uint8_t>(value * 255.0f)); return;
    case VertexAttributeFormat::SNorm8: StoreAs(target, ClampRound<std::int8_t>(value * 127.0f)); return;
    case VertexAttributeFormat::UNorm16:
      StoreAs(target, ClampRound<std::uint16_t>(value * 65535.0f));
      return;
    case VertexAttributeFormat::SNorm16:
      StoreAs(target, ClampRound<std::int16_t>(value * 32767.0f));
      return;
    case VertexAttributeFormat::UInt8: StoreAs(target, ClampRound<std::uint8_t>(value)); return;
    case VertexAttributeFormat::SInt8: StoreAs(target, ClampRound<std::int8_t>(value)); return;
    case VertexAttributeFormat::UInt16: StoreAs(target, ClampRound<std::uint16_t>(value)); return;
    case VertexAttributeFormat::SInt16: StoreAs(target, ClampRound<std::int16_t>(value)); return;
    case VertexAttributeFormat::UInt32: StoreAs(target, ClampRound<std::uint32_t>(value)); return;
    case VertexAttributeFormat::SInt32: StoreAs(target, ClampRound<std::int32_t>(value)); return;
  }
}

int AttributeBytes(const VertexAttributeDescriptor& descriptor) {
  return VertexAttributeFormatSize(descriptor.format) * descriptor.dimension;
}

// Attribute order counts, because it decides the packing. Offsets are left out of the comparison:
// the stored layout has computed ones, while those in a caller's layout carry no meaning.
bool SameLayout(const std::vector<VertexAttributeDescriptor>& a,
                std::span<const VertexAttributeDescriptor> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.attribute == y.attribute && x.format == y.format && x.dimension == y.dimension &&
           x.stream == y.stream;
  });
}

/// Checks a layout and gives it packed offsets; the strides per stream come back in `strides`.
std::vector<VertexAttributeDescriptor> PackLayout(std::span<const VertexAttributeDescriptor> layout,
                                                  int (&strides)[Mesh::kMaxStreams]) {
  std::fill(std::begin(strides), std::end(strides), 0);
  // Works on a copy, so a throw part way through touches neither the caller's layout nor the mesh.
  std::vector<VertexAttributeDescriptor> packed(layout.begin(), layout.end());
  for (size_t i = 0; i < packed.size(); ++i) {
    VertexAttributeDescriptor& d = packed[i];
    const std::string which = "vertex attribute " + std::to_string(i);
    if (d.dimension < 1 || d.dimension > 4) {
      throw std::invalid_argument(which + ": dimension " + std::to_string(d.dimension) +
                                  " is outside 1..4");
    }
    // Must be checked before the stream number is used as an index into strides below.
    if (d.stream < 0 || d.stream >= Mesh::kMaxStreams) {
      throw std::invalid_argument(which + ": stream " + std::to_string(d.stream) +
                                  " is outside 0.." + std::to_string(Mesh::kMaxStreams - 1));
    }
    // Whole multiples of 4 keep every offset and stride a multiple of 4 without padding. Four
    // UNorm8 components pass with 4 bytes; three Float16 components take 6 and are refused.
    if (AttributeBytes(d) % 4 != 0) {
      throw std::invalid_argument(which + ": its size in bytes is not a multiple of 4");
    }
    // Duplicates are refused across streams as well, since lookups go by attribute alone and stop
    // at the first match.
    for (size_t j = 0; j < i; ++j) {
      if (packed[j].attribute == d.attribute) {
        throw std::invalid_argument(which + ": the attribute appears twice in the layout");
      }
    }
    // The running stride is the next free offset in that stream. Float32 attributes of 3, 3 and 2
    // components in one stream get offsets 0, 12 and 24 and leave a stride of 32.
    d.offset = strides[d.stream];
    strides[d.stream] += AttributeBytes(d);
  }
  return packed;
}

// Refuses negatives before the conversion, which would otherwise turn them into huge sizes.
size_t CheckedCount(int count, const char* what) {
  if (count < 0) throw std::out_of_range(std::string(what) + " is negative");
  return static_cast<size_t>(count);
}

// Both ints are known to be non-negative before they are widened, so their sum cannot overflow. An
// empty range that starts exactly at the end is accepted.
void CheckRange(size_t length, int start, int count, const char* what) {
  if (start < 0 || count < 0 || static_cast<size_t>(start) + static_cast<size_t>(count) > length) {
    throw std::out_of_range(std::string(what) + ": range " + std::to_string(start) + " + " +
                            std::to_string(count) + " is outside a length of " +
                            std::to_string(length));
  }
}

}  // namespace

int VertexAttributeFormatSize(VertexAttributeFormat format) {
  switch (format) {
    case VertexAttributeFormat::Float32:
    case VertexAttributeFormat::UInt32:
    case VertexAttributeFormat::SInt32: return 4;
    case VertexAttributeFormat::Float16:
    case VertexAttributeFormat::UNorm16:
    case VertexAttributeFormat::SNorm16:
    case VertexAttributeFormat::UInt16:
    case VertexAttributeFormat::SInt16: return 2;
    case VertexAttributeFormat::UNorm8:
    case VertexAttributeFormat::SNorm8:
    case VertexAttributeFormat::UInt8:
    case VertexAttributeFormat::SInt8: return 1;
  }
  return 0;
}

// One submesh exists from the start, so SetTriangles can fill submesh 0 without a call to
// SetSubMeshCount.
Mesh::Mesh() { submeshes_.resize(1); }

void Mesh::Clear() {
  // Assigning a new mesh resets the version to 0. Carrying the old number over keeps it rising,
  // from 7 to 8 for example, so a cache that remembers an earlier number cannot mistake the
  // cleared mesh for the one it holds.
  const std::uint64_t version = version_;
  *this = Mesh();
  version_ = version;
  Touch();
}

// --- vertex buffer -----------------------------------------------------------------------------

void Mesh::SetVertexBufferParams(int vertexCount,
                                 std::span<const VertexAttributeDescriptor> layout) {
  // The count and layout checks may throw, so they run before any member is changed.
  const size_t count = CheckedCount(vertexCount, "vertex count");
  int strides[kMaxStreams];
  std::vector<VertexAttributeDescriptor> packed = PackLayout(layout, strides);
  // Must be decided before layout_ is replaced below.
  const bool keepData = SameLayout(layout_, layout);
  for (int s = 0; s < kMaxStreams; ++s) {
    Stream& stream = streams_[s];
    // Clearing first makes the resize zero every byte. Without the clear, the resize leaves the
    // existing records in place, which is right only because an equal layout has equal strides.
    if (!keepData) stream.data.clear();
    stream.stride = strides[s];
    stream.data.resize(count * static_cast<size_t>(strides[s]), std::byte{0});
  }
  layout_ = std::move(packed);
  vertexCount_ = vertexCount;
  Touch();
}

void Mesh::SetVertexBufferData(const void* data, std::size_t elementSize, std::size_t dataLength,
                               int dataStart, int meshBufferStart, int count, int stream) {
  if (stream < 0 || stream >= kMaxStreams) {
    throw std::out_of_range("vertex stream " + std::to_string(stream) + " does not exist");
  }
  Stream& target = streams_[stream];
  // A stream without attributes has stride 0 and takes no data, not even with an element size of
  // 0.
  if (target.stride == 0 || elementSize != static_cast<size_t>(target.stride)) {
    throw std::invalid_argument("vertex records of " + std::to_string(elementSize) +
                                " bytes do not match the stride " +
                                std::to_string(target.stride) + " of stream " +
                                std::to_string(stream));
  }
  // Both ranges are counted in records, not bytes; the byte offsets are worked out only once the
  // ranges hold.
  CheckRange(dataLength, dataStart, count, "vertex source");
  CheckRange(static_cast<size_t>(vertexCount_), meshBufferStart, count, "vertex buffer");
  // An empty copy ends before any arithmetic on the data pointer, and the version stays put
  // because nothing changed.
  if (count == 0) return;
  const auto* source = static_cast<const std::byte*>(data) + static_cast<size_t>(dataStart) * elementSize;
  std::memcpy(target.data.data() + static_cast<size_t>(meshBufferStart) * elementSize, source,
              static_cast<size_t>(count) * elementSize);
  Touch();
}

bool Mesh::HasVertexAttribute(VertexAttribute attribute) const {
  return std::any_of(layout_.begin(), layout_.end(),
                     [attribute](const auto& d) { return d.attribute == attribute; });
}

// The reference points into layout_, so it must not be held across a call that replaces the
// layout.
const VertexAttributeDescriptor& Mesh::GetVertexAttribute(VertexAttribute attribute) const {
  for (const VertexAttributeDescriptor& d : layout_) {
    if (d.attribute == attribute) return d;
  }
  throw std::invalid_argument("the mesh layout has no vertex attribute " +
                              std::to_string(static_cast<int>(attribute)));
}

int Mesh::GetVertexBufferStride(int stream) const {
  if (stream < 0 || stream >= kMaxStreams) return 0;
  return streams_[stream].stride;
}

// The span views the stream's own storage; calls that resize or rebuild the streams make it stale.
// An unknown stream gives an empty span instead of a throw.
std::span<const std::byte> Mesh::GetVertexBufferData(int stream) const {
  if (stream < 0 || stream >= kMaxStreams) return {};
  return streams_[stream].data;
}

// Writes vertexCount_ × dimension tightly packed floats, so the caller must size `out` for that.
// The requested dimension may differ from the stored one: extra stored components are skipped and
// missing ones read as 0, so a 2-component position read as 3 gets z = 0.
void Mesh::ReadAttribute(VertexAttribute attribute, int dimension, float* out) const {
  const VertexAttributeDescriptor& d = GetVertexAttribute(attribute);
  const Stream& stream = streams_[d.stream];
  const int componentSize = VertexAttributeFormatSize(d.format);
  const int shared = std::min(dimension, d.dimension);
  if (d.format == VertexAttributeFormat::Float32 && d.dimension == dimension) {
    // The common case (the fracture library's records): plain strided copies.
    const size_t bytes = sizeof(float) * static_cast<size_t>(dimension);
    for (int v = 0; v < vertexCount_; ++v) {
      std::memcpy(out + static_cast<size_t>(v) * static_cast<size_t>(dimension),
                  stream.data.data() + static_cast<size_t>(v) * static_cast<size_t>(stream.stride) + d.offset,
                  bytes);
    }
    return;
  }
  for (int v = 0; v < vertexCount_; ++v) {
    const std::byte* record =
        stream.data.data() + static_cast<size_t>(v) * static_cast<size_t>(stream.stride) + d.offset;
    float* target = out + static_cast<size_t>(v) * static_cast<size_t>(dimension);
    for (int c = 0; c < dimension; ++c) {
      target[c] = c < shared ? Decode(d.format, record + c * componentSize) : 0.0f;
    }
  }
}

// Mirrors ReadAttribute, but walks the stored dimension: source components beyond it are dropped,
// and stored ones the source lacks are set to 0, such as the fourth of a 4-component normal.
// `values` must hold vertexCount_ × dimension floats. It does not raise the version; that is left
// to the calling setter.
void Mesh::WriteAttribute(VertexAttribute attribute, int dimension, const float* values) {
  const VertexAttributeDescriptor& d = GetVertexAttribute(attribute);
  Stream& stream = streams_[d.stream];
  const int componentSize = VertexAttributeFormatSize(d.format);
  if (d.format == VertexAttributeFormat::Float32 && d.dimension == dimension) {
    const size_t bytes = sizeof(float) * static_cast<size_t>(dimension);
    for (int v = 0; v < vertexCount_; ++v) {
      std::memcpy(stream.data.data() + static_cast<size_t>(v) * static_cast<size_t>(stream.stride) + d.offset,
                  values + static_cast<size_t>(v) * static_cast<size_t>(dimension), bytes);
    }
    return;
  }
  for (int v = 0; v < vertexCount_; ++v) {
    std::byte* record =
        stream.data.data() + static_cast<size_t>(v) * static_cast<size_t>(stream.stride) + d.offset;
    const float* source = values + static_cast<size_t>(v) * static_cast<size_t>(dimension);
    for (int c = 0; c < d.dimension; ++c) {
      Encode(d.format, c < dimension ? source[c] : 0.0f, record + c * componentSize);
    }
  }
}

// Gives the setters an attribute to write to. One that is already there keeps its format,
// dimension and stream, and WriteAttribute converts to them. The version is not raised here.
void Mesh::EnsureFloatAttribute(VertexAttribute attribute, int dimension) {
  if (HasVertexAttribute(attribute)) return;
  // Insert in canonical order among stream 0's attributes and carry every record over.
  std::vector<VertexAttributeDescriptor> layout = layout_;
  // Finds the first stream 0 attribute that ranks after the new one, or the end. Adding a normal
  // to float position and texture coordinate puts it between them: the texture coordinate moves
  // from offset 12 to 24 and the stride grows from 20 to 32.
  auto at = std::find_if(layout.begin(), layout.end(), [attribute](const auto& d) {
    return d.stream == 0 && d.attribute > attribute;
  });
  layout.insert(at, VertexAttributeDescriptor{attribute, VertexAttributeFormat::Float32, dimension, 0, 0});
  int strides[kMaxStreams];
  layout = PackLayout(layout, strides);
  // Offsets and strides may have shifted, so records cannot be extended in place. They are copied
  // into zeroed buffers, which also gives the new attribute its initial zeros.
  Stream fresh[kMaxStreams];
  for (int s = 0; s < kMaxStreams; ++s) {
    fresh[s].stride = strides[s];
    fresh[s].data.assign(static_cast<size_t>(vertexCount_) * static_cast<size_t>(strides[s]),
                         std::byte{0});
  }
  for (const VertexAttributeDescriptor& old : layout_) {
    // The search cannot fail: the new layout holds every old attribute plus the added one.
    const VertexAttributeDescriptor& now =
        *std::find_if(layout.begin(), layout.end(),
                      [&old](const auto& d) { return d.attribute == old.attribute; });
    const Stream& from = streams_[old.stream];
    Stream& to = fresh[now.stream];
    for (int v = 0; v < vertexCount_; ++v) {
      std::memcpy(to.data.data() + static_cast<size_t>(v) * static_cast<size_t>(to.stride) + now.offset,
                  from.data.data() + static_cast<size_t>(v) * static_cast<size_t>(from.stride) + old.offset,
                  static_cast<size_t>(AttributeBytes(old)));
    }
  }
  layout_ = std::move(layout);
  for (int s = 0; s < kMaxStreams; ++s) streams_[s] = std::move(fresh[s]);
}

// --- index buffer and submeshes ------------------------------------------------------------------

void Mesh::CheckIndexValue(std::int64_t value) const {
  const std::int64_t limit = indexFormat_ == IndexFormat::UInt16 ? kMaxIndex16 : kMaxIndex32;
  if (value < 0 || value > limit) {
    throw std::out_of_range("index " + std::to_string(value) + " does not fit the " +
                            (indexFormat_ == IndexFormat::UInt16 ? "16" : "32") +
                            "-bit index format");
  }
}

void Mesh::SetIndexBufferParams(int indexCount, IndexFormat format) {
  const size_t count = CheckedCount(indexCount, "index count");
  if (format == IndexFormat::UInt16) {
    // Only entries that survive the resize are tested, and before anything changes, so cutting off
    // the large indices and narrowing to 16 bits can be done in one call.
    const size_t kept = std::min(count, indices_.size());
    for (size_t i = 0; i < kept; ++i) {
      if (indices_[i] > kMaxIndex16) {
        throw std::out_of_range("index " + std::to_string(indices_[i]) + " at " +
                                std::to_string(i) + " does not fit the 16-bit index format");
      }
    }
  }
  indexFormat_ = format;
  indices_.resize(count, 0u);
  // Keep every submesh inside the buffer so that reading one can never run past it.
  for (SubMeshDescriptor& sub : submeshes_) {
    // The start is clamped first so that the remaining length cannot be negative. With 6 indices
    // left, a range of start 3 and count 9 becomes 3 and 3, and one of start 9 and count 3 becomes
    // 6 and 0.
    sub.indexStart = std::min(sub.indexStart, indexCount);
    sub.indexCount = std::min(sub.indexCount, indexCount - sub.indexStart);
  }
  Touch();
}

template <typename T>
void Mesh::CopyIndices(std::span<const T> data, int dataStart, int meshBufferStart, int count) {
  CheckRange(data.size(), dataStart, count, "index source");
  CheckRange(indices_.size(), meshBufferStart, count, "index buffer");
  const auto source = data.subspan(static_cast<size_t>(dataStart), static_cast<size_t>(count));
  // Every value is checked before the first is written, so a bad one leaves the buffer untouched.
  // Only the index format's limit is tested here; SetSubMesh tests indices against the vertices,
  // so the indices should be in place before it is called.
  for (const T value : source) CheckIndexValue(static_cast<std::int64_t>(value));
  std::transform(source.begin(), source.end(), indices_.begin() + meshBufferStart,
                 [](T value) { return static_cast<std::uint32_t>(value); });
  Touch();
}

void Mesh::SetIndexBufferData(std::span<const int> data, int dataStart, int meshBufferStart,
                              int count) {
  CopyIndices(data, dataStart, meshBufferStart, count);
}

void Mesh::SetIndexBufferData(std::span<const std::uint32_t> data, int dataStart,
                              int meshBufferStart, int count) {
  CopyIndices(data, dataStart, meshBufferStart, count);
}

void Mesh::SetIndexBufferData(std::span<const std::uint16_t> data, int dataStart,
                              int meshBufferStart, int count) {
  CopyIndices(data, dataStart, meshBufferStart, count);
}

void Mesh::SetSubMeshCount(int count) {
  const size_t newCount = CheckedCount(count, "submesh count");
  const size_t oldCount = submeshes_.size();
  submeshes_.resize(newCount);
  // A default descriptor would start at 0, so each added one is moved to the end of the index
  // buffer.
  for (size_t i = oldCount; i < newCount; ++i) {
    submeshes_[i] = SubMeshDescriptor{IndexCount(), 0, MeshTopology::Triangles, 0};
  }
  Touch();
}

void Mesh::CheckSubMeshIndex(int index) const {
  if (index < 0 || index >= SubMeshCount()) {
    throw std::out_of_range("submesh " + std::to_string(index) + " does not exist (the mesh has " +
                            std::to_string(SubMeshCount()) + ")");
  }
}

void Mesh::SetSubMesh(int index, const SubMeshDescriptor& descriptor) {
  CheckSubMeshIndex(index);
  // Has to pass before the iterators below are formed from the range.
  CheckRange(indices_.size(), descriptor.indexStart, descriptor.indexCount, "submesh indices");
  // Only triangle lists have their count checked; other topologies accept any number of indices.
  if (descriptor.topology == MeshTopology::Triangles && descriptor.indexCount % 3 != 0) {
    throw std::invalid_argument("submesh " + std::to_string(index) + ": " +
                                std::to_string(descriptor.indexCount) +
                                " indices do not make whole triangles");
  }
  const auto first = indices_.begin() + descriptor.indexStart;
  for (auto it = first; it != first + descriptor.indexCount; ++it) {
    // Added in 64 bits because the index is unsigned and the base may be negative. Index 2 with
    // base vertex 10 addresses vertex 12, so the mesh needs at least 13 vertices.
    const std::int64_t vertex = static_cast<std::int64_t>(*it) + descriptor.baseVertex;
    if (vertex < 0 || vertex >= vertexCount_) {
      throw std::out_of_range("submesh " + std::to_string(index) + ": index " +
                              std::to_string(vertex) + " is outside the " +
                              std::to_string(vertexCount_) + " vertices");
    }
  }
  submeshes_[static_cast<size_t>(index)] = descriptor;
  Touch();
}

const SubMeshDescriptor& Mesh::GetSubMesh(int index) const {
  CheckSubMeshIndex(index);
  return submeshes_[static_cast<size_t>(index)];
}

// --- bounds --------------------------------------------------------------------------------------

void Mesh::RecalculateBounds() {
  platform::Bounds box;
  if (vertexCount_ > 0 && HasVertexAttribute(VertexAttribute::Position)) {
    std::vector<Vector3> positions;
    GetVertices(positions);
    // Starts from the first position and not from zero, which would pull the origin into every
    // box.
    Vector3 lo = positions.front(), hi = positions.front();
    for (const Vector3& p : positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    box.SetMinMax(lo, hi);
  }
  bounds_ = box;
  Touch();
}

void Mesh::SetBounds(const platform::Bounds& bounds) {
  bounds_ = bounds;
  Touch();
}

// --- reading -------------------------------------------------------------------------------------

void Mesh::GetVertices(std::vector<Vector3>& out) const {
  out.clear();
  // Returning here leaves an empty list and also avoids forming a pointer to the first element of
  // an empty vector below.
  if (vertexCount_ == 0 || !HasVertexAttribute(VertexAttribute::Position)) return;
  out.resize(static_cast<size_t>(vertexCount_));
  // Passes the vector as a flat float array, which relies on Vector3 being three adjacent floats
  // without padding.
  ReadAttribute(VertexAttribute::Position, 3, &out.data()->x);
}

void Mesh::GetNormals(std::vector<Vector3>& out) const {
  out.clear();
  if (vertexCount_ == 0 || !HasVertexAttribute(VertexAttribute::Normal)) return;
  out.resize(static_cast<size_t>(vertexCount_));
  ReadAttribute(VertexAttribute::Normal, 3, &out.data()->x);
}

void Mesh::GetUVs(std::vector<Vector2>& out) const {
  out.clear();
  if (vertexCount_ == 0 || !HasVertexAttribute(VertexAttribute::TexCoord0)) return;
  out.resize(static_cast<size_t>(vertexCount_));
  ReadAttribute(VertexAttribute::TexCoord0, 2, &out.data()->x);
}

std::vector<Vector3> Mesh::GetVertices() const {
  std::vector<Vector3> out;
  GetVertices(out);
  return out;
}

std::vector<Vector3> Mesh::GetNormals() const {
  std::vector<Vector3> out;
  GetNormals(out);
  return out;
}

std::vector<Vector2> Mesh::GetUVs() const {
  std::vector<Vector2> out;
  GetUVs(out);
  return out;
}

std::vector<int> Mesh::GetIndices(int submesh) const {
  const SubMeshDescriptor& sub = GetSubMesh(submesh);
  std::vector<int> out(static_cast<size_t>(sub.indexCount));
  const auto first = indices_.begin() + sub.indexStart;
  std::transform(first, first + sub.indexCount, out.begin(), [&sub](std::uint32_t index) {
    // The sum is formed in 64 bits so that a negative base vertex does not wrap around in unsigned
    // arithmetic.
    return static_cast<int>(static_cast<std::int64_t>(index) + sub.baseVertex);
  });
  return out;
}

std::vector<int> Mesh::GetTriangles(int submesh) const {
  if (GetSubMesh(submesh).topology != MeshTopology::Triangles) {
    throw std::invalid_argument("submesh " + std::to_string(submesh) + " is not made of triangles");
  }
  return GetIndices(submesh);
}

std::vector<int> Mesh::GetTriangles() const {
  // A first pass adds up the sizes so that the output is allocated once.
  size_t total = 0;
  for (const SubMeshDescriptor& sub : submeshes_) {
    if (sub.topology == MeshTopology::Triangles) total += static_cast<size_t>(sub.indexCount);
  }
  std::vector<int> out;
  out.reserve(total);
  for (int s = 0; s < SubMeshCount(); ++s) {
    if (submeshes_[static_cast<size_t>(s)].topology != MeshTopology::Triangles) continue;
    const std::vector<int> part = GetIndices(s);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// --- building by hand ----------------------------------------------------------------------------

void Mesh::SetVertices(std::span<const Vector3> positions) {
  const auto count = static_cast<std::int64_t>(positions.size());
  if (count > std::numeric_limits<int>::max()) throw std::out_of_range("too many vertices");
  // Fewer positions must not strand a submesh: with 4 new positions, a submesh that uses vertex 5
  // makes the call throw before anything has changed. To shrink further, replace or drop such
  // submeshes first.
  for (int s = 0; s < SubMeshCount(); ++s) {
    const SubMeshDescriptor& sub = submeshes_[static_cast<size_t>(s)];
    const auto first = indices_.begin() + sub.indexStart;
    for (auto it = first; it != first + sub.indexCount; ++it) {
      if (static_cast<std::int64_t>(*it) + sub.baseVertex >= count) {
        throw std::out_of_range("submesh " + std::to_string(s) + " uses vertex " +
                                std::to_string(*it + static_cast<std::uint32_t>(sub.baseVertex)) +
                                ", past the " + std::to_string(count) + " new positions");
      }
    }
  }
  // Must come before vertexCount_ changes, because it copies as many records as that count says
  // and the streams still have the old length.
  EnsureFloatAttribute(VertexAttribute::Position, 3);
  vertexCount_ = static_cast<int>(count);
  for (Stream& stream : streams_) {
    // Strides are settled by now, so resizing cuts or adds whole records and the other attributes
    // of the remaining vertices stay in place.
    stream.data.resize(positions.size() * static_cast<size_t>(stream.stride), std::byte{0});
  }
  if (!positions.empty()) WriteAttribute(VertexAttribute::Position, 3, &positions.data()->x);
  // Also raises the version, so there is no separate Touch here.
  RecalculateBounds();
}

void Mesh::SetNormals(std::span<const Vector3> normals) {
  // The count is compared with the current vertices, so positions have to be set before normals.
  if (normals.size() != static_cast<size_t>(vertexCount_)) {
    throw std::invalid_argument(std::to_string(normals.size()) + " normals for " +
                                std::to_string(vertexCount_) + " vertices");
  }
  EnsureFloatAttribute(VertexAttribute::Normal, 3);
  if (!normals.empty()) WriteAttribute(VertexAttribute::Normal, 3, &normals.data()->x);
  Touch();
}

void Mesh::SetUVs(std::span<const Vector2> uvs) {
  if (uvs.size() != static_cast<size_t>(vertexCount_)) {
    throw std::invalid_argument(std::to_string(uvs.size()) + " texture coordinates for " +
                                std::to_string(vertexCount_) + " vertices");
  }
  EnsureFloatAttribute(VertexAttribute::TexCoord0, 2);
  if (!uvs.empty()) WriteAttribute(VertexAttribute::TexCoord0, 2, &uvs.data()->x);
  Touch();
}

void Mesh::SetTriangles(std::span<const int> triangles, int submesh) {
  CheckSubMeshIndex(submesh);
  if (triangles.size() % 3 != 0) {
    throw std::invalid_argument(std::to_string(triangles.size()) +
                                " indices do not make whole triangles");
  }
  // The new indices are checked against the vertices here, and the largest is remembered to choose
  // the index width below.
  std::int64_t largest = 0;
  for (const int index : triangles) {
    if (index < 0 || index >= vertexCount_) {
      throw std::out_of_range("triangle index " + std::to_string(index) + " is outside the " +
                              std::to_string(vertexCount_) + " vertices");
    }
    largest = std::max<std::int64_t>(largest, index);
  }
  // The new buffer and descriptors are built aside and moved in at the end, since the old index
  // buffer is still read along the way. Entries that belong to no submesh are not carried over.
  std::vector<std::uint32_t> rebuilt;
  rebuilt.reserve(indices_.size() + triangles.size());
  std::vector<SubMeshDescriptor> described = submeshes_;
  for (size_t s = 0; s < described.size(); ++s) {
    SubMeshDescriptor& sub = described[s];
    const int start = static_cast<int>(rebuilt.size());
    if (static_cast<int>(s) == submesh) {
      rebuilt.insert(rebuilt.end(), triangles.begin(), triangles.end());
      sub = SubMeshDescriptor{start, static_cast<int>(triangles.size()), MeshTopology::Triangles, 0};
    } else {
      // Reads the old start before it is overwritten. If submesh 0 grows from 3 to 6 indices,
      // submesh 1 moves from start 3 to 6 and keeps its count, topology and base vertex.
      const auto first = indices_.begin() + sub.indexStart;
      rebuilt.insert(rebuilt.end(), first, first + sub.indexCount);
      sub.indexStart = start;
    }
  }
  // The format is only ever widened here: 65535 still fits 16 bits, 65536 does not. Indices copied
  // from other submeshes already fit the current format.
  if (largest > kMaxIndex16) indexFormat_ = IndexFormat::UInt32;
  indices_ = std::move(rebuilt);
  submeshes_ = std::move(described);
  Touch();
}

}  // namespace platform
