/*
 * Compares the sizes a glTF or GLB file declares with the bytes that are really there and throws
 * InputError on the first that does not fit. CheckGltfCounts builds a Checker, which recognises a
 * GLB by its magic number and otherwise reads a file named .gltf as plain JSON. The checks then go
 * from the outside in: buffers against their data, views against their buffer, accessors against
 * their view. What cannot be resolved, such as a bad id or an unknown component type, is passed
 * over without an error.
 */
#include "app/fracture-tool/GltfCounts.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "app/fracture-tool/MeshImport.h"

namespace fracture::tool {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::uint32_t kGlbMagic = 0x46546C67;     // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;    // "JSON"
constexpr std::uint32_t kBinaryChunk = 0x004E4942;  // "BIN\0"

std::string Bytes(long double bytes) {
  return std::to_string(static_cast<unsigned long long>(bytes)) + " bytes";
}

// What a file is: its JSON and, for a GLB, the size of its binary chunk (the data of the buffer
// without a URI).
struct Parsed {
  json root;
  // Empty when the GLB has no binary chunk, which differs from a chunk of zero bytes: without a
  // size there is nothing to compare a buffer with.
  std::optional<long double> binary;
};

std::uint32_t ReadUint32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Builds the value from the highest byte down, so the file's little-endian order is read alike
  // on any host: the bytes 14 00 00 00 give 20. Four bytes have to exist from `at` on.
  for (int b = 3; b >= 0; --b) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(b)]);
  return value;
}

class Checker {
 public:
  Checker(const std::string& path, std::uintmax_t size) : path_(path), size_(static_cast<long double>(size)) {}

  [[noreturn]] void Fail(const std::string& what) const { throw InputError("'" + path_ + "': " + what); }

  // GLB: a 12-byte header (magic, version, length), then chunks of a length, a type and the data
  // (version 2), or the JSON's length and format, the JSON and the binary body (version 1).
  std::optional<Parsed> ReadGlb() const {
    std::ifstream in(path_, std::ios::binary);
    std::string header(20, '\0');
    in.read(header.data(), 20);
    if (in.gcount() < 12 || ReadUint32(header, 0) != kGlbMagic) return std::nullopt;
    const std::uint32_t version = ReadUint32(header, 4), length = ReadUint32(header, 8);
    if (length > size_) Fail("it declares " + Bytes(length) + ", more than the file's size can hold");
    Parsed parsed;
    if (version == 1) {
      if (in.gcount() < 20) return std::nullopt;
      const std::uint32_t jsonLength = ReadUint32(header, 12);
      // 20.0L moves the sum to floating point; in 32 bits a jsonLength of 0xFFFFFFFF would wrap to
      // 19 and pass. The test also comes before ReadJson, which allocates that many bytes.
      if (20.0L + jsonLength > length) Fail("its JSON declares " + Bytes(jsonLength) + ", more than the file's size can hold");
      parsed.root = ReadJson(in, 20, jsonLength);
      // What follows the JSON is the body: a length of 1000 with 300 bytes of JSON leaves 680.
      parsed.binary = static_cast<long double>(length) - 20 - jsonLength;
      return parsed;
    }
    // Version 2: the JSON chunk first, then perhaps the binary chunk.
    std::uint64_t at = 12;
    bool haveJson = false;
    while (at + 8 <= length) {
      std::string chunk(8, '\0');
      // An earlier read may have reached the end of the file, and seekg does nothing on a stream
      // whose fail bit is set.
      in.clear();
      in.seekg(static_cast<std::streamoff>(at));
      in.read(chunk.data(), 8);
      if (in.gcount() < 8) break;
      const std::uint32_t chunkLength = ReadUint32(chunk, 0), type = ReadUint32(chunk, 4);
      // `at` has 64 bits, so the sum cannot wrap. The bound is the declared length, already known
      // to be no more than the file's size.
      if (at + 8 + chunkLength > length) {
        Fail("its chunk at byte " + std::to_string(at) + " declares " + Bytes(chunkLength) +
             ", more than the file's size can hold");
      }
      if (type == kJsonChunk && !haveJson) {
        parsed.root = ReadJson(in, at + 8, chunkLength);
        haveJson = true;
      } else if (type == kBinaryChunk && !parsed.binary) {
        parsed.binary = chunkLength;
      }
      // A JSON chunk of 300 bytes at 12 puts the next chunk header at 320.
      at += 8 + chunkLength;
    }
    if (!haveJson) return std::nullopt;
    return parsed;
  }

  json ReadWholeJson() const {
    std::ifstream in(path_, std::ios::binary);
    return json::parse(in, nullptr, /*allow_exceptions=*/false);
  }

  void CheckJson(const json& root, std::optional<long double> binary) const {
    if (!root.is_object()) return;
    // Each step measures against a length the step before has held to its own limit, so an
    // accessor that passes is bounded through view and buffer by real data, wherever those sizes
    // could be read.
    CheckBuffers(root, binary);
    CheckViews(root);
    CheckAccessors(root);
  }

 private:
  static json ReadJson(std::ifstream& in, std::uint64_t at, std::uint32_t length) {
    std::string text(length, '\0');
    in.clear();
    in.seekg(static_cast<std::streamoff>(at));
    in.read(text.data(), length);
    return json::parse(text, nullptr, /*allow_exceptions=*/false);
  }

  // The members of a top-level list: an array (glTF 2, ids are indices) or an object (glTF 1,
  // ids are names).
  static const json* List(const json& root, const char* name) {
    const auto it = root.find(name);
    return it != root.end() && (it->is_array() || it->is_object()) ? &*it : nullptr;
  }
  // Resolves an id as the list's form demands: an unsigned index for an array, a name for an
  // object. A negative or fractional number, an index past the end or a mismatched kind gives
  // null, and the callers skip that entry.
  static const json* Item(const json& root, const char* name, const json& id) {
    const json* list = List(root, name);
    if (list == nullptr) return nullptr;
    if (list->is_array() && id.is_number_unsigned()) {
      const auto index = id.get<std::size_t>();
      return index < list->size() ? &(*list)[index] : nullptr;
    }
    if (list->is_object() && id.is_string()) {
      const auto it = list->find(id.get<std::string>());
      return it != list->end() ? &*it : nullptr;
    }
    return nullptr;
  }
  // A member that is a number not below zero (`fallback` when it is missing or anything else).
  static std::optional<long double> Size(const json& object, const char* name,
                                         std::optional<long double> fallback = std::nullopt) {
    // Non-objects are accepted so that the null Member returns for a missing entry can be passed
    // straight in.
    if (!object.is_object()) return fallback;
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number()) return fallback;
    const long double value = it->get<double>();
    // With a fallback of 0.0L the result is never empty, which is why callers dereference it
    // directly.
    return value >= 0 ? std::optional<long double>(value) : fallback;
  }

  // The bytes a buffer's data has: the binary chunk, a data URI's decoded length, a file's size.
  std::optional<long double> BufferData(const json& buffer, std::optional<long double> binary) const {
    const auto uri = buffer.find("uri");
    if (uri == buffer.end()) return binary;
    if (!uri->is_string()) return std::nullopt;
    const std::string text = uri->get<std::string>();
    if (text.rfind("data:", 0) == 0) {
      const std::size_t comma = text.find(',');
      if (comma == std::string::npos) return std::nullopt;
      const long double encoded = static_cast<long double>(text.size() - comma - 1);
      // Four base64 characters carry three bytes. Padding counts too, so "AQ==" is taken as 3
      // bytes though it decodes to 1: the figure is an upper limit and errs towards accepting.
      const bool base64 = text.rfind(";base64", comma) != std::string::npos;
      return base64 ? encoded * 3 / 4 : encoded;
    }
    std::error_code error;
    const std::uintmax_t size = fs::file_size(fs::path(path_).parent_path() / text, error);
    if (error) return std::nullopt;  // missing, or a name to decode first: the importer says
    return static_cast<long double>(size);
  }

  void CheckBuffers(const json& root, std::optional<long double> binary) const {
    const json* buffers = List(root, "buffers");
    if (buffers == nullptr) return;
    for (const auto& [id, buffer] : buffers->items()) {
      const std::optional<long double> declared = Size(buffer, "byteLength");
      // A version 1 GLB names its body "binary_glTF" (with an empty data URI).
      const std::optional<long double> data = !buffer.is_object() ? std::nullopt
                                              : id == "binary_glTF" && binary ? binary
                                                                              : BufferData(buffer, binary);
      if (declared && data && *declared > *data) {
        Fail("buffer " + id + " declares " + Bytes(*declared) + ", more than its data holds (" + Bytes(*data) + ")");
      }
    }
  }

  void CheckViews(const json& root) const {
    const json* views = List(root, "bufferViews");
    if (views == nullptr) return;
    for (const auto& [id, view] : views->items()) {
      if (!view.is_object() || !view.contains("buffer")) continue;
      const json* buffer = Item(root, "buffers", view["buffer"]);
      if (buffer == nullptr) continue;
      const std::optional<long double> length = Size(view, "byteLength"), bufferLength = Size(*buffer, "byteLength");
      if (!length || !bufferLength) continue;
      // A view at offset 96 with 36 bytes ends at 132 and needs a buffer of at least that many. A
      // missing offset counts as 0.
      const long double end = *Size(view, "byteOffset", 0.0L) + *length;
      if (end > *bufferLength) {
        Fail("buffer view " + id + " runs to byte " + std::to_string(static_cast<unsigned long long>(end)) +
             ", past the end of its buffer (" + Bytes(*bufferLength) + ")");
      }
    }
  }

  static long double ComponentBytes(const json& type) {
    if (!type.is_number_integer()) return 0;
    switch (type.get<int>()) {
      case 5120: case 5121: return 1;  // byte, unsigned byte
      case 5122: case 5123: return 2;  // short, unsigned short
      case 5125: case 5126: return 4;  // unsigned int, float
      default: return 0;
    }
  }
  static long double ComponentsOf(const json& type) {
    if (!type.is_string()) return 0;
    const std::string name = type.get<std::string>();
    if (name == "SCALAR") return 1;
    if (name == "VEC2") return 2;
    if (name == "VEC3") return 3;
    if (name == "VEC4" || name == "MAT2") return 4;
    if (name == "MAT3") return 9;
    if (name == "MAT4") return 16;
    return 0;
  }
  static json Member(const json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() ? *it : json();
  }

  // Does `bytes` from `offset` on fit into the view named by `id`? Fails naming the accessor.
  void CheckFits(const json& root, const json& id, long double offset, long double bytes,
                 const std::string& accessor, long double count) const {
    const json* view = Item(root, "bufferViews", id);
    if (view == nullptr) return;
    const std::optional<long double> length = Size(*view, "byteLength");
    if (length && offset + bytes > *length) {
      Fail(accessor + " declares " + std::to_string(static_cast<unsigned long long>(count)) + " elements (" +
           Bytes(offset + bytes) + "), more than its buffer view holds (" + Bytes(*length) + ")");
    }
  }

  void CheckAccessors(const json& root) const {
    const json* accessors = List(root, "accessors");
    if (accessors == nullptr) return;
    for (const auto& [id, accessor] : accessors->items()) {
      if (!accessor.is_object()) continue;
      const long double element = ComponentBytes(Member(accessor, "componentType")) * ComponentsOf(Member(accessor, "type"));
      const std::optional<long double> count = Size(accessor, "count");
      // A zero element size means an unknown component type or shape. Counts below one are left
      // out because (count - 1) * stride would go negative.
      if (element <= 0 || !count || *count < 1) continue;
      const std::string name = "accessor " + id;
      if (accessor.contains("bufferView")) {
        const json* view = Item(root, "bufferViews", accessor["bufferView"]);
        // The stride is the view's (glTF 2) or the accessor's (glTF 1); none means packed.
        long double stride = element;
        if (view != nullptr && Size(*view, "byteStride").value_or(0) > 0) stride = *Size(*view, "byteStride");
        if (Size(accessor, "byteStride").value_or(0) > 0) stride = *Size(accessor, "byteStride");
        // The last element needs its own bytes but not a whole stride: 100 VEC3 floats at stride
        // 32 take 99 * 32 + 12 = 3180 bytes. Asking for 3200 would refuse the later fields of an
        // interleaved view, which start at an offset.
        CheckFits(root, accessor["bufferView"], *Size(accessor, "byteOffset", 0.0L),
                  (*count - 1) * stride + element, name, *count);
      }
      // Sparse data is checked even without a base buffer view, since its indices and values live
      // in views of their own.
      const json sparse = Member(accessor, "sparse");
      const std::optional<long double> entries = Size(sparse, "count");
      if (!entries) continue;
      for (const char* part : {"indices", "values"}) {
        const json where = Member(sparse, part);
        if (!where.is_object() || !where.contains("bufferView")) continue;
        // An index is one component, while a value is a whole element: 10 entries with unsigned
        // short indices and VEC3 float values take 20 and 120 bytes.
        const long double bytes = part[0] == 'i' ? ComponentBytes(Member(where, "componentType")) : element;
        CheckFits(root, where["bufferView"], *Size(where, "byteOffset", 0.0L), *entries * bytes,
                  name + "'s sparse " + part, *entries);
      }
    }
  }

  // A reference, so the string given to the constructor has to outlive the Checker.
  const std::string& path_;
  // Floating point, like the other sizes here, so that huge declared counts times strides do not
  // wrap round as integers would.
  long double size_;
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

void CheckGltfCounts(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return;
  const Checker checker(path, size);
  // ReadGlb goes by content, so a GLB under another extension is checked too; plain JSON has no
  // such mark and is recognised by its extension.
  if (const std::optional<Parsed> glb = checker.ReadGlb()) {
    checker.CheckJson(glb->root, glb->binary);
  } else if (Lower(fs::path(path).extension().string()) == ".gltf") {
    checker.CheckJson(checker.ReadWholeJson(), std::nullopt);
  }
}

}  // namespace fracture::tool
