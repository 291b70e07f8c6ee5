// Runs the built townbuster-fracture as a user would and reads back what it wrote.

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/fracture-tool/MeshImport.h"
#include "fracture/MeshMeasures.h"

namespace fracture::tool {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A unit cube whose triangles face outward.
constexpr const char* kCubeObj =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
    "f 1 4 3\nf 1 3 2\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\n"
    "f 4 8 7\nf 4 7 3\nf 1 5 8\nf 1 8 4\nf 2 3 7\nf 2 7 6\n";


// OBJ text of the axis box lo..hi (faces outward, or inward when `inward`), its vertices numbered
// from `first` + 1.
std::string BoxObj(float lo, float hi, bool inward, int first, int dropFaces = 0) {
  std::string text;
  // The bits of i pick the corner: i = 5 has bits 1 and 4 set, which gives (hi, lo, hi).
  for (int i = 0; i < 8; ++i) {
    text += "v " + std::to_string(i & 1 ? hi : lo) + " " + std::to_string(i & 2 ? hi : lo) + " " +
            std::to_string(i & 4 ? hi : lo) + "\n";
  }
  // Outward quads of the box (corner bit 1 = x, 2 = y, 4 = z), as two triangles each.
  const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  // Leaving out the first quads opens the box: dropFaces = 1 omits the side at z = lo and leaves
  // 10 triangles.
  for (int q = dropFaces; q < 6; ++q) {
    // Both triangles start at the quad's first corner and share its diagonal, so they keep the
    // quad's winding.
    for (const auto& [a, b, c] : {std::tuple{0, 1, 2}, std::tuple{0, 2, 3}}) {
      // OBJ numbers vertices from 1 across the whole file. A second box in the same file passes
      // first = 8, so its corner 0 becomes vertex 9.
      const int i = quads[q][a] + first + 1, j = quads[q][b] + first + 1, k = quads[q][c] + first + 1;
      // Swapping the last two corners reverses the winding, which turns the face inward.
      text += inward ? "f " + std::to_string(i) + " " + std::to_string(k) + " " + std::to_string(j) + "\n"
                     : "f " + std::to_string(i) + " " + std::to_string(j) + " " + std::to_string(k) + "\n";
    }
  }
  return text;
}

// What one run of the tool left behind; the code stays -1 unless the process exited normally.
struct RunResult {
  int code = -1;
  std::string out;
  std::string err;
};

// Reads in binary mode so that GLB bytes survive unchanged. A file that can't be opened gives an
// empty string, not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FractureToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name and the process id keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::path(::testing::TempDir()) /
           ("fracture_tool_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(getpid()));
    // Process ids are reused, so a folder left by an interrupted run could otherwise mix its files
    // into this one.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    cube_ = Write("cube.obj", kCubeObj);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& contents) const {
    // The stream is a temporary that closes at the end of this statement, so the contents are on
    // disk before the tool is started.
    std::ofstream(dir_ / name, std::ios::binary) << contents;
    return (dir_ / name).string();
  }

  // Runs the tool through the shell and collects its exit code and both output streams. The
  // arguments are put in single quotes, so they may contain spaces but not a single quote.
  RunResult Run(const std::vector<std::string>& args) const {
    std::string command = std::string("'") + TB_FRACTURE_TOOL + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    // Both captures lie in the test's folder beside the inputs and are overwritten by the next
    // run, which is why they are read back before returning.
    const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    command += " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
    const int status = std::system(command.c_str());
    RunResult result;
    // A run ended by a signal, or one that could not be started, becomes -1, a code that no test
    // expects.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    return result;
  }

  /// Runs the tool, expects success and returns its summary.
  json RunOk(const std::vector<std::string>& args) const {
    const RunResult run = Run(args);
    EXPECT_EQ(run.code, 0) << run.err;
    // EXPECT_EQ does not leave the function, so this return keeps the parser away from output that
    // may not be JSON.
    if (run.code != 0) return json::object();
    return json::parse(run.out);
  }

  /// Checks every fragment of a summary as described, and as read back from its file.
  void ExpectClosedFragmentsAddingUp(const json& summary, const fs::path& out, double volume) const {
    // Two sums are kept: one of the volumes the summary reports, the other measured on the files
    // themselves. A summary that is right about wrongly written files fails on the second.
    double summed = 0.0, reread = 0.0;
    for (const json& fragment : summary["fragments"]) {
      SCOPED_TRACE(fragment.dump());
      EXPECT_TRUE(fragment["closed"].get<bool>());
      EXPECT_GT(fragment["volume"].get<double>(), 0.0);
      summed += fragment["volume"].get<double>();
      const platform::Mesh mesh = LoadMesh((out / fragment["file"].get<std::string>()).string());
      // GetTriangles returns vertex indices, three to a triangle.
      EXPECT_EQ(mesh.GetTriangles().size() / 3, fragment["triangles"].get<size_t>());
      EXPECT_TRUE(MeshMeasures::IsClosed(mesh));
      reread += MeshMeasures::SignedVolume(mesh);
    }
    EXPECT_NEAR(summary["inputVolume"].get<double>(), volume, 1e-9);
    // The tolerance is relative, because the error grows with the size of the shape: 0.0001 for
    // the unit cube, 0.0064 for a volume of 64. The input volume above is held to a fixed 1e-9.
    EXPECT_NEAR(summed, volume, 1e-4 * volume);
    EXPECT_NEAR(summary["fragmentVolumeSum"].get<double>(), summed, 1e-9);
    EXPECT_NEAR(reread, volume, 1e-4 * volume);
  }

  // Counts the folder's direct entries and does not descend into subfolders. The folder must
  // exist, or the iterator throws.
  int EntriesIn(const fs::path& folder) const {
    return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }

  // Holds everything a test writes, the captured output included; it is removed in TearDown.
  fs::path dir_;
  // Path of the unit cube that SetUp writes for every test.
  std::string cube_;
};

TEST_F(FractureToolTest, CutCubeIntoEightClosedFragmentsWhoseVolumesAddToOne) {
  const fs::path out = dir_ / "pieces";
  const json summary = RunOk({"cut", cube_, "--count", "8", "--seed", "7", "--out", out.string()});
  // An assertion, so that the test stops here if the number of pieces is wrong.
  ASSERT_EQ(summary["fragments"].size(), 8u);
  EXPECT_EQ(summary["fragmentCount"], 8);
  EXPECT_EQ(summary["inputMesh"]["triangles"], 12);
  EXPECT_TRUE(summary["inputMesh"]["closed"].get<bool>());
  ExpectClosedFragmentsAddingUp(summary, out, 1.0);
  EXPECT_EQ(EntriesIn(out), 16);  // an .obj and an .mtl per fragment
  const std::string obj = ReadFile(out / "fragment_000.obj");
  // The original surface and the faces made by cutting keep separate materials, so both names must
  // appear in a piece.
  EXPECT_NE(obj.find("usemtl surface"), std::string::npos);
  EXPECT_NE(obj.find("usemtl cut_face"), std::string::npos);
  EXPECT_NE(ReadFile(out / "fragment_000.mtl").find("newmtl cut_face"), std::string::npos);

  // The same seed breaks the cube the same way.
  const json again = RunOk({"cut", cube_, "--count", "8", "--seed", "7", "--out", (dir_ / "again").string()});
  // The two runs write to different folders, so the comparison covers the fragment lists and not
  // the whole summaries.
  EXPECT_EQ(again["fragments"], summary["fragments"]);
}

TEST_F(FractureToolTest, EveryPatternGivesClosedFragmentsAndThreadsChangeNoByte) {
  // A long box, so the impact pattern's pieces near the impact end are visibly smaller.
  const std::string bar = Write("bar.obj", BoxObj(0.0f, 4.0f, false, 0));
  const std::vector<std::vector<std::string>> patterns = {
      {"--pattern", "planes"},
      {"--pattern", "impact", "--impact", "0", "0", "0"},
      {"--pattern", "impact"},
      {"--pattern", "voronoi"},
  };
  for (const std::vector<std::string>& pattern : patterns) {
    std::string tag;
    for (const std::string& a : pattern) tag += a + " ";
    SCOPED_TRACE(tag);
    std::vector<std::string> files;
    for (const char* threads : {"1", "4"}) {
      // The pattern's position in the list names the folder, since "impact" occurs twice. The
      // pointer difference is valid because the loop variable refers to the element inside the
      // vector.
      const fs::path out = dir_ / ("pieces-" + std::to_string(&pattern - patterns.data()) + "-" + threads);
      std::vector<std::string> args = {"cut", bar, "--count", "12", "--seed", "3", "--threads", threads,
                                       "--out", out.string()};
      args.insert(args.end(), pattern.begin(), pattern.end());
      const json summary = RunOk(args);
      // Twelve pieces are asked for, but ten are enough here, as the same check serves all the
      // patterns.
      ASSERT_GE(summary["fragments"].size(), 10u);
      // BoxObj(0, 4) has side 4 along every axis, so the volume is 4 * 4 * 4 = 64.
      ExpectClosedFragmentsAddingUp(summary, out, 64.0);
      std::string all;
      // Joined in the order of the summary, so a change in the order of the pieces shows up as
      // well as a change in their bytes.
      for (const json& fragment : summary["fragments"]) all += ReadFile(out / fragment["file"].get<std::string>());
      files.push_back(all);
    }
    EXPECT_EQ(files[0], files[1]) << "the fragments differ between 1 and 4 threads";
  }
  // Impact cuts at a corner: the piece nearest it is much smaller than the one farthest from it.
  const fs::path out = dir_ / "corner";
  const json summary = RunOk({"cut", bar, "--count", "16", "--pattern", "impact", "--impact", "0", "0", "0",
                              "--out", out.string()});
  // The start values lie outside the possible distances, so the first fragment sets both the
  // nearest and the farthest.
  double nearVolume = 0.0, farVolume = 0.0, nearest = 1e9, farthest = -1.0;
  for (const json& fragment : summary["fragments"]) {
    const platform::Mesh mesh = LoadMesh((out / fragment["file"].get<std::string>()).string());
    // The impact point is the origin, so the length of a piece's centre is its distance from the
    // impact.
    const float distance = glm::length(mesh.GetBounds().center);
    // The comma joins both assignments under the one condition, so the volume changes together
    // with the distance it belongs to.
    if (distance < nearest) nearest = distance, nearVolume = fragment["volume"].get<double>();
    if (distance > farthest) farthest = distance, farVolume = fragment["volume"].get<double>();
  }
  EXPECT_LT(nearVolume * 4.0, farVolume);
}

TEST_F(FractureToolTest, SliceCubeGivesTwoClosedHalves) {
  const fs::path out = dir_ / "halves";
  // The normal has length 2, which must not move the cut: the plane stays at y = 0.25 and leaves 1
  // - 0.25 = 0.75 above it. The first fragment is the side the normal points to.
  const json summary = RunOk({"slice", cube_, "--normal", "0", "2", "0", "--origin", "0.5", "0.25",
                              "0.5", "--out", out.string()});
  ASSERT_EQ(summary["fragments"].size(), 2u);
  ExpectClosedFragmentsAddingUp(summary, out, 1.0);
  EXPECT_NEAR(summary["fragments"][0]["volume"].get<double>(), 0.75, 1e-6);  // the top half
  EXPECT_NEAR(summary["fragments"][1]["volume"].get<double>(), 0.25, 1e-6);
}

TEST_F(FractureToolTest, SliceNormalOfAnyLengthGivesTheSameClosedHalves) {
  // The squares of the extreme lengths do not fit a float: 1e-30 squared underflows to zero and
  // 1e20 squared exceeds the largest value. A normal scaled by a plain single-precision length
  // would be lost at both ends.
  for (const char* length : {"1e-30", "1e-5", "1e20"}) {
    SCOPED_TRACE(length);
    const fs::path out = dir_ / (std::string("halves-") + length);
    const json summary = RunOk({"slice", cube_, "--normal", "0", length, "0", "--origin", "0.5", "0.25",
                                "0.5", "--out", out.string()});
    ASSERT_EQ(summary["fragments"].size(), 2u);
    ExpectClosedFragmentsAddingUp(summary, out, 1.0);
    EXPECT_NEAR(summary["fragments"][0]["volume"].get<double>(), 0.75, 1e-6);
  }
}

TEST_F(FractureToolTest, GlbOutputReadsBackWithTheSameTriangles) {
  const fs::path out = dir_ / "glb";
  const json summary = RunOk({"cut", cube_, "--count", "5", "--format", "glb", "--out", out.string()});
  ASSERT_EQ(summary["fragments"].size(), 5u);
  ExpectClosedFragmentsAddingUp(summary, out, 1.0);
  for (const json& fragment : summary["fragments"]) {
    const std::string bytes = ReadFile(out / fragment["file"].get<std::string>());
    // A GLB begins with a 12-byte header and the 8-byte head of its JSON chunk, so the JSON text
    // starts at byte 20.
    ASSERT_GE(bytes.size(), 20u);
    // The five words are the magic, the version, the length of the file, the length of the JSON
    // chunk and that chunk's type. Copying them straight into integers relies on a little-endian
    // machine.
    std::uint32_t header[5];
    std::memcpy(header, bytes.data(), sizeof(header));
    EXPECT_EQ(header[0], 0x46546C67u);  // "glTF"
    EXPECT_EQ(header[1], 2u);
    EXPECT_EQ(header[2], bytes.size());
    // GLB chunks are aligned to four bytes, so both the file and the JSON chunk must have lengths
    // divisible by four.
    EXPECT_EQ(bytes.size() % 4, 0u);
    EXPECT_EQ(header[3] % 4, 0u);
    const json gltf = json::parse(bytes.substr(20, header[3]));
    EXPECT_EQ(gltf["materials"].size(), 2u);
    // Two primitives for the two materials. This is an assertion because the normals are looked up
    // through the first one below.
    ASSERT_EQ(gltf["meshes"][0]["primitives"].size(), 2u);
    for (const json& accessor : gltf["accessors"]) {
      EXPECT_TRUE(accessor.contains("min") && accessor.contains("max")) << accessor.dump();
    }
    // glTF asks for unit normals; the blended normals of cut vertices are shorter until written.
    // (The importer normalises what it reads, so the stored bytes are checked.)
    const size_t bin = 20 + header[3] + 8;
    // Follows the indices from the first primitive's NORMAL attribute to its accessor, and from
    // there to the buffer view that says where the bytes lie.
    const json& normals = gltf["accessors"][gltf["meshes"][0]["primitives"][0]["attributes"]["NORMAL"].get<size_t>()];
    const json& view = gltf["bufferViews"][normals["bufferView"].get<size_t>()];
    // The attributes may be interleaved, so the distance from one normal to the next comes from
    // the view and is not assumed to be 12.
    const size_t stride = view["byteStride"].get<size_t>();
    // The start is the sum of three offsets: the binary data, the view within it, and the accessor
    // within the view. The 8 in `bin` skips the head of the binary chunk.
    const size_t first = bin + view["byteOffset"].get<size_t>() + normals["byteOffset"].get<size_t>();
    // The last normal starts count - 1 strides after the first and takes 12 bytes, three floats.
    // This must hold before the loop copies from the buffer.
    ASSERT_LE(first + stride * (normals["count"].get<size_t>() - 1) + 12, bytes.size());
    for (size_t v = 0; v < normals["count"].get<size_t>(); ++v) {
      platform::Vector3 n;
      std::memcpy(&n, bytes.data() + first + v * stride, sizeof(n));
      ASSERT_NEAR(glm::length(n), 1.0f, 1e-5f) << "normal " << v;
    }
  }
}

TEST_F(FractureToolTest, ReadsOtherFormatsAndJoinsPlacedMeshes) {
  // The same cube as OFF and as ASCII STL.
  const std::string off = Write("cube.off",
                                "OFF\n8 12 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
                                "3 0 3 2\n3 0 2 1\n3 4 5 6\n3 4 6 7\n3 0 1 5\n3 0 5 4\n"
                                "3 3 7 6\n3 3 6 2\n3 0 4 7\n3 0 7 3\n3 1 2 6\n3 1 6 5\n");
  // The cube's faces again, numbered from 0: the OBJ face 1 4 3 is 0 3 2 here. The STL text and
  // the glTF indices are both built from this table.
  const int faces[12][3] = {{0, 3, 2}, {0, 2, 1}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                            {3, 7, 6}, {3, 6, 2}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
  const char* corners[8] = {"0 0 0", "1 0 0", "1 1 0", "0 1 0", "0 0 1", "1 0 1", "1 1 1", "0 1 1"};
  // STL has no shared vertices, so every triangle writes out its own corners. The input can be
  // reported as closed only if equal positions are matched up. The facet normals are zero, so the
  // winding alone tells which way a face looks.
  std::string stlText = "solid cube\n";
  for (const auto& f : faces) {
    stlText += "facet normal 0 0 0\nouter loop\n";
    for (const int c : f) stlText += std::string("vertex ") + corners[c] + "\n";
    stlText += "endloop\nendfacet\n";
  }
  const std::string stl = Write("cube.stl", stlText + "endsolid cube\n");

  // glTF: the cube placed twice, once scaled by 2 and moved, once mirrored; 8 + 1 in volume.
  std::string positions(8 * 12, '\0'), indices(36 * 2, '\0');
  // Writes corner c as three floats in the order of `corners`: c = 6 gives (1, 1, 1), c = 4 gives
  // (0, 0, 1).
  for (int c = 0; c < 8; ++c) {
    const float p[3] = {float(c == 1 || c == 2 || c == 5 || c == 6), float(c == 2 || c == 3 || c == 6 || c == 7),
                        float(c >= 4)};
    std::memcpy(positions.data() + c * 12, p, 12);
  }
  // The 36 indices of two bytes each take 72 bytes. In the file they follow the 96 bytes of
  // positions, which is the offset of the second buffer view.
  for (int t = 0; t < 12; ++t) {
    for (int k = 0; k < 3; ++k) {
      const auto index = static_cast<std::uint16_t>(faces[t][k]);
      std::memcpy(indices.data() + (t * 3 + k) * 2, &index, 2);
    }
  }
  Write("cube.bin", positions + indices);
  // Scaling by 2 gives a volume of 8 and mirroring keeps 1. Mirroring also reverses the winding,
  // so unless the importer turns the faces back the sum would be 8 - 1 = 7 instead of 9. The
  // placed cubes span x from 5 to 7 and from -1 to 0, so they do not overlap.
  const json gltf = {
      {"asset", {{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {0, 1}}}}},
      {"nodes", {{{"mesh", 0}, {"scale", {2, 2, 2}}, {"translation", {5, 0, 0}}},
                 {{"mesh", 0}, {"scale", {-1, 1, 1}}}}},
      {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}}}},
      {"buffers", {{{"uri", "cube.bin"}, {"byteLength", positions.size() + indices.size()}}}},
      {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", positions.size()}},
                       {{"buffer", 0}, {"byteOffset", positions.size()}, {"byteLength", indices.size()}}}},
      {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", 8}, {"type", "VEC3"},
                      {"min", {0, 0, 0}}, {"max", {1, 1, 1}}},
                     {{"bufferView", 1}, {"componentType", 5123}, {"count", 36}, {"type", "SCALAR"}}}},
  };
  const std::string gltfPath = Write("twice.gltf", gltf.dump());

  struct Case {
    std::string input;
    double volume;
    int triangles;
  };
  for (const Case& c : {Case{off, 1.0, 12}, Case{stl, 1.0, 12}, Case{gltfPath, 9.0, 24}}) {
    SCOPED_TRACE(c.input);
    // Dropping the dot from the extension gives each input its own folder, such as "off-out".
    const fs::path out = dir_ / (fs::path(c.input).extension().string().substr(1) + "-out");
    const json summary = RunOk({"cut", c.input, "--count", "3", "--out", out.string()});
    EXPECT_EQ(summary["inputMesh"]["triangles"], c.triangles);
    EXPECT_TRUE(summary["inputMesh"]["closed"].get<bool>());
    ExpectClosedFragmentsAddingUp(summary, out, c.volume);
  }
}

TEST_F(FractureToolTest, IslandsSplitPiecesIntoTheirConnectedParts) {
  // Two unit cubes side by side with a gap: a horizontal slice gives two halves of two parts each.
  std::string twoCubes = kCubeObj;
  std::string moved = "o second\n";
  // The second cube spans x from 3 to 4, which leaves a gap of 2 after the first.
  for (const char* corner : {"3 0 0", "4 0 0", "4 1 0", "3 1 0", "3 0 1", "4 0 1", "4 1 1", "3 1 1"}) {
    moved += std::string("v ") + corner + "\n";
  }
  // The faces are taken from the first cube's text and shifted by its 8 vertices, so face 1 4 3
  // becomes 9 12 11.
  std::istringstream faces(kCubeObj);
  for (std::string line; std::getline(faces, line);) {
    if (line[0] != 'f') continue;
    int a = 0, b = 0, c = 0;
    std::sscanf(line.c_str(), "f %d %d %d", &a, &b, &c);
    moved += "f " + std::to_string(a + 8) + " " + std::to_string(b + 8) + " " + std::to_string(c + 8) + "\n";
  }
  const std::string input = Write("two.obj", twoCubes + moved);
  // Shared by both runs, so that --islands is the only difference in how the shape is cut.
  const std::vector<std::string> slice = {"slice", input, "--normal", "0", "1", "0", "--origin", "0", "0.5", "0"};

  std::vector<std::string> plain = slice;
  plain.insert(plain.end(), {"--out", (dir_ / "plain").string()});
  const json whole = RunOk(plain);
  // Without the option a piece may consist of separate parts: each half holds a slab of both
  // cubes.
  EXPECT_EQ(whole["fragments"].size(), 2u);
  // Twelve triangles per cube, so both objects in the file were read.
  EXPECT_EQ(whole["inputMesh"]["triangles"], 24);

  std::vector<std::string> split = slice;
  split.insert(split.end(), {"--islands", "--out", (dir_ / "split").string()});
  const json parts = RunOk(split);
  ASSERT_EQ(parts["fragments"].size(), 4u);
  ExpectClosedFragmentsAddingUp(parts, dir_ / "split", 2.0);
  for (const json& fragment : parts["fragments"]) {
    // Each part is a slab of 1 * 1 * 0.5, and the four add up to the 2.0 checked above.
    EXPECT_NEAR(fragment["volume"].get<double>(), 0.5, 1e-6);
  }
}

TEST_F(FractureToolTest, WarningsAreReportedAndStrictMakesThemExitThree) {
  struct Case {
    const char* name;
    std::string input;
    std::string warning;  ///< empty: no warning expected
  };
  // The overlapping input is three unit cubes, each shifted by 0.3 along every axis from the one
  // before. They pass 0, 8 and 16 as their first vertex because they share one file.
  const std::vector<Case> cases = {
      {"clean cube", cube_, ""},
      {"inside out", Write("inverted.obj", BoxObj(0, 1, true, 0)), "inside out"},
      {"open", Write("open.obj", BoxObj(0, 1, false, 0, 1)), "not closed"},
      {"overlapping shells",
       Write("overlap.obj", BoxObj(0, 1, false, 0) + BoxObj(0.3f, 1.3f, false, 8) + BoxObj(0.6f, 1.6f, false, 16)),
       "overlaps itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir_ / (std::string(c.name) + "-out");
    const RunResult plain = Run({"cut", c.input, "--count", "8", "--out", out.string()});
    // Without --strict a warning does not change the exit code, so every case has to succeed here.
    ASSERT_EQ(plain.code, 0) << plain.err;
    const json summary = json::parse(plain.out);
    const json& warnings = summary["warnings"];
    // The strict run gets its own folder, since the first run has already filled `out`.
    const RunResult strict =
        Run({"cut", c.input, "--count", "8", "--strict", "--out", (out.string() + "-strict")});
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty()) << warnings.dump();
      EXPECT_EQ(plain.err.find("warning"), std::string::npos) << plain.err;
      EXPECT_EQ(strict.code, 0) << strict.err;
      // The checks below are for inputs that do raise a warning.
      continue;
    }
    ASSERT_FALSE(warnings.empty());
    // The warning has to reach both readers: the summary on standard output and the text on
    // standard error.
    EXPECT_NE(warnings.dump().find(c.warning), std::string::npos) << warnings.dump();
    EXPECT_NE(plain.err.find("warning: "), std::string::npos);
    EXPECT_NE(plain.err.find(c.warning), std::string::npos) << plain.err;
    EXPECT_EQ(strict.code, 3) << strict.err;
    EXPECT_TRUE(fs::exists(out.string() + "-strict"));  // the output is written all the same
  }
  // The inside-out cube is turned right side out: closed pieces of positive volume.
  const json turned = RunOk({"cut", cases[1].input, "--count", "8", "--out", (dir_ / "turned").string()});
  // The input is picked by its place in the table above, so the inside-out cube has to stay
  // second. BoxObj(0, 1) has volume 1, and the helper also asks for a positive volume in each
  // piece.
  ExpectClosedFragmentsAddingUp(turned, dir_ / "turned", 1.0);
}

TEST_F(FractureToolTest, CavityStaysWithTheShellAroundItUnderIslands) {
  // A box of side 2 with a box-shaped cavity of side 1; a slice above the cavity leaves it in the
  // bottom half, which is one solid of volume 8 * 0.7 - 1.
  const std::string input = Write("hollow.obj", BoxObj(-1, 1, false, 0) + BoxObj(-0.5f, 0.5f, true, 8));
  // The plane lies at y = 0.8 and the cavity ends at y = 0.5, so the cut does not touch the
  // cavity.
  const json summary = RunOk({"slice", input, "--normal", "0", "1", "0", "--origin", "0", "0.8", "0",
                              "--islands", "--out", (dir_ / "hollow").string()});
  // The cavity's wall is not connected to the outer surface. Split off as a part of its own it
  // would make a third fragment with its faces turned inward.
  ASSERT_EQ(summary["fragments"].size(), 2u);
  ExpectClosedFragmentsAddingUp(summary, dir_ / "hollow", 7.0);
  // The bottom is 2 * 2 wide and reaches from -1 to 0.8: 4 * 1.8 = 7.2, less the cavity's 1, is
  // 6.2. The top holds 4 * 0.2 = 0.8, which makes the total of 7.
  EXPECT_NEAR(summary["fragments"][1]["volume"].get<double>(), 4 * 1.8 - 1.0, 1e-5);
}

// A glTF of one triangle (positions, then indices): `buffer` holds the buffer's entry, `positions`
// the position accessor's count.
json TriangleGltf(const json& buffer, long long positions) {
  // The first view has room for exactly three positions of 12 bytes, so any larger `positions`
  // declares more than the 36 bytes hold. The indices need 6 bytes, and their view is rounded up
  // to 8.
  return {
      {"asset", {{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {0}}}}},
      {"nodes", {{{"mesh", 0}}}},
      {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}}}},
      {"buffers", {buffer}},
      {"bufferViews", {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
                       {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 8}}}},
      {"accessors", {{{"bufferView", 0}, {"componentType", 5126}, {"count", positions}, {"type", "VEC3"}},
                     {{"bufferView", 1}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
  };
}

// A GLB: the JSON chunk, then a binary chunk of `binary` bytes that declares `declared` bytes.
std::string Glb(const json& gltf, std::uint32_t binary, std::uint32_t declared) {
  std::string text = gltf.dump();
  // Pads the JSON with spaces to a multiple of four, as GLB chunks require: 701 bytes become 704.
  text.resize((text.size() + 3) / 4 * 4, ' ');
  // Writes the lowest byte first by shifting, so the result does not depend on the machine's byte
  // order.
  const auto word = [](std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int b = 0; b < 4; ++b) bytes[static_cast<std::size_t>(b)] = static_cast<char>(value >> (8 * b));
    return bytes;
  };
  // `declared` goes into the chunk's length field while `binary` sets the bytes really there, so a
  // caller can make the two disagree. The length given with "BIN\0" keeps its zero byte, at which
  // a plain literal would end.
  const std::string body = word(static_cast<std::uint32_t>(text.size())) + "JSON" + text + word(declared) +
                           std::string("BIN\0", 4) + std::string(binary, '\0');
  // The total in the header is the file's true length even when the chunk's own length is not, so
  // a refusal can be traced to the chunk.
  return "glTF" + word(2) + word(static_cast<std::uint32_t>(12 + body.size())) + body;
}

// The same triangle as a version 1 GLB: named lists, the data in the body after the JSON.
std::string GlbVersion1(long long positions) {
  // The positions take 36 bytes and the indices 6. That makes 42, and the buffer is rounded up to
  // 44.
  const json gltf = {
      {"asset", {{"version", "1.0"}}},
      {"scene", "s"},
      {"scenes", {{"s", {{"nodes", {"n"}}}}}},
      {"nodes", {{"n", {{"meshes", {"m"}}}}}},
      {"meshes", {{"m", {{"primitives", {{{"attributes", {{"POSITION", "p"}}}, {"indices", "i"}, {"mode", 4}}}}}}}},
      {"buffers", {{"binary_glTF", {{"type", "arraybuffer"}, {"byteLength", 44}, {"uri", "data:,"}}}}},
      {"bufferViews", {{"v0", {{"buffer", "binary_glTF"}, {"byteOffset", 0}, {"byteLength", 36}}},
                       {"v1", {{"buffer", "binary_glTF"}, {"byteOffset", 36}, {"byteLength", 6}}}}},
      {"accessors", {{"p", {{"bufferView", "v0"}, {"byteStride", 12}, {"componentType", 5126}, {"count", positions},
                            {"type", "VEC3"}}},
                     {"i", {{"bufferView", "v1"}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}}},
      {"extensionsUsed", {"KHR_binary_glTF"}},
  };
  std::string text = gltf.dump();
  text.resize((text.size() + 3) / 4 * 4, ' ');
  const auto word = [](std::size_t value) {
    std::string bytes(4, '\0');
    for (int b = 0; b < 4; ++b) bytes[static_cast<std::size_t>(b)] = static_cast<char>(value >> (8 * b));
    return bytes;
  };
  // Unlike the version 2 helper, this one stores a real triangle, with its indices right after the
  // 36 bytes of positions.
  std::string data(44, '\0');
  const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::uint16_t indices[3] = {0, 1, 2};
  std::memcpy(data.data(), corners, sizeof corners);
  std::memcpy(data.data() + 36, indices, sizeof indices);
  // A version 1 header is five words, 20 bytes: the magic, the version, the total length, the
  // length of the JSON and its format. The binary data follows the JSON without a chunk head of
  // its own.
  return "glTF" + word(1) + word(20 + text.size() + data.size()) + word(text.size()) + word(0) + text + data;
}

TEST_F(FractureToolTest, InputsThatWouldTakeTooMuchMemoryAreRefused) {
  // The `extra` arguments go at the end of the command, and `message` must appear in what the tool
  // writes to standard error.
  struct Case {
    const char* name;
    std::string path;
    std::string message;
    std::vector<std::string> extra = {};
  };
  // 44 bytes: three positions and three 16-bit indices, padded.
  const std::string data = "data:application/octet-stream;base64," + std::string(59, 'A') + "=";
  // The file really contains these 100,000 vertices, so this input is refused for the memory limit
  // and not for a false count.
  std::string manyVertices;
  for (int i = 0; i < 100000; ++i) manyVertices += "v " + std::to_string(i) + " 0 0\n";
  // The expected numbers follow from the inputs: 2,000,000,000 positions of 12 bytes are
  // 24,000,000,000 bytes, and the length bytes f0 ff ff ff, lowest first, read 4294967280.
  const std::vector<Case> cases = {
      {"PLY declaring 2e9 vertices",
       Write("big.ply", "ply\nformat ascii 1.0\nelement vertex 2000000000\nproperty float x\n"
                        "property float y\nproperty float z\nelement face 1\n"
                        "property list uchar int vertex_indices\nend_header\n"),
       "more than the file's size can hold"},
      {"OFF declaring 1e9 faces", Write("big.off", "OFF\n3 1000000000 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"),
       "more than the file's size can hold"},
      {"GLB declaring 4 GiB",
       Write("tiny.glb", std::string("glTF\x02\0\0\0\xf0\xff\xff\xff\0\xff\xff\xffJSON{}", 22)),
       "it declares 4294967280 bytes, more than the file's size can hold"},
      {"GLB chunk declaring 1 MB", Write("chunk.glb", Glb(TriangleGltf({{"byteLength", 44}}, 3), 44, 1000000)),
       "declares 1000000 bytes, more than the file's size can hold"},
      {"GLB buffer declaring 1 GB", Write("buffer.glb", Glb(TriangleGltf({{"byteLength", 1000000000}}, 3), 44, 44)),
       "buffer 0 declares 1000000000 bytes, more than its data holds (44 bytes)"},
      {"glTF accessor declaring 2e9 positions",
       Write("accessor.gltf", TriangleGltf({{"uri", data}, {"byteLength", 44}}, 2000000000).dump()),
       "accessor 0 declares 2000000000 elements (24000000000 bytes), more than its buffer view holds (36 bytes)"},
      // The importer stopped the whole tool on this one (an assertion).
      {"version 1 GLB accessor declaring 1e6 positions", Write("old.glb", GlbVersion1(1000000)),
       "accessor p declares 1000000 elements"},
      // Counts that the file holds, but more memory than the limit.
      {"OBJ of 100,000 vertices under 16M", Write("many.obj", manyVertices + "f 1 2 3\n"), "--max-memory",
       {"--max-memory", "16M"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"cut", c.path, "--count", "2", "--out", (dir_ / "never").string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const RunResult run = Run(args);
    EXPECT_EQ(run.code, 2);
    // The message must name the file, so that a user who passed several paths can tell which one
    // was refused.
    EXPECT_NE(run.err.find("'" + c.path + "'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The refusal has to come before the output folder is created. All the cases share this path,
    // so a folder made by one would fail the ones after it as well.
    EXPECT_FALSE(fs::exists(dir_ / "never"));
  }
  // The same glTF and GLB with counts their data holds are read.
  for (const std::string& path :
       {Write("fine.gltf", TriangleGltf({{"uri", data}, {"byteLength", 44}}, 3).dump()),
        Write("fine.glb", Glb(TriangleGltf({{"byteLength", 44}}, 3), 44, 44)), Write("fine1.glb", GlbVersion1(3)),
        Write("many.obj", manyVertices + "f 1 2 3\n")}) {
    SCOPED_TRACE(path);
    const RunResult run = Run({"cut", path, "--count", "2", "--out", (dir_ / "read").string()});
    // Rules out the refusal and asks for no particular other result: these inputs are single flat
    // triangles, not solids, and here it matters only that they are read.
    EXPECT_NE(run.code, 2) << run.err;
    // Removed so that the next input does not meet a folder that already has files in it.
    fs::remove_all(dir_ / "read");
  }
  // A bad size is a usage error.
  const RunResult bad = Run({"cut", cube_, "--count", "2", "--max-memory", "lots"});
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("usage error: --max-memory"), std::string::npos) << bad.err;
}

TEST_F(FractureToolTest, UnreadableInputIsNamedAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::string path;
  };
  // The malformed input is built with an explicit length because it contains a zero byte, at which
  // a plain literal would end.
  const std::vector<Case> cases = {
      {"missing", (dir_ / "nowhere.obj").string()},
      {"malformed", Write("broken.obj", std::string("not a mesh\0\1\2 at all\n", 22))},
      {"bad face index", Write("badindex.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n")},
      {"no triangles", Write("lines.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n")},
      {"truncated stl", Write("cut.stl", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0\n")},
      {"a folder", dir_.string()},
  };
  const fs::path emptyOut = dir_ / "empty-out";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed run must leave the output path as it found it: absent if it was absent, present and
    // empty if it was there.
    for (const bool outExists : {false, true}) {
      fs::remove_all(emptyOut);
      if (outExists) fs::create_directory(emptyOut);
      const RunResult run = Run({"cut", c.path, "--count", "4", "--out", emptyOut.string()});
      EXPECT_EQ(run.code, 2);
      EXPECT_NE(run.err.find("'" + c.path + "'"), std::string::npos) << run.err;
      // Standard output carries the summary, so a program that reads it must get nothing from a
      // failed run.
      EXPECT_TRUE(run.out.empty());
      EXPECT_EQ(fs::exists(emptyOut), outExists);
      if (outExists) {
        EXPECT_EQ(EntriesIn(emptyOut), 0);
      }
    }
  }
  // Nothing but the inputs themselves: no staging folder was left behind.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    // The search covers the parent of the output folder, since an unfinished folder could be left
    // next to it as well as inside it.
    EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos);
  }
}

TEST_F(FractureToolTest, BadArgumentsAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    // The text expected right after "usage error: ", which ties the message to the option at fault
    // and, in some cases, to the value given.
    std::string named;
  };
  const fs::path out = dir_ / "out";
  // Besides values that can't be parsed, the cases cover a missing --count, an --impact without
  // the pattern it belongs to, and a zero normal, which has no direction.
  const std::vector<Case> cases = {
      {{"cut", cube_, "--count", "many", "--out", out.string()}, "--count"},
      {{"cut", cube_, "--out", out.string()}, "--count"},
      {{"cut", cube_, "--count", "4", "--pattern", "cells", "--out", out.string()}, "--pattern: 'cells'"},
      {{"cut", cube_, "--count", "4", "--threads", "0", "--out", out.string()}, "--threads: '0'"},
      {{"cut", cube_, "--count", "4", "--pattern", "impact", "--impact", "1", "x", "0", "--out", out.string()},
       "--impact: 'x'"},
      {{"cut", cube_, "--count", "4", "--impact", "0", "0", "0", "--out", out.string()}, "--impact"},
      {{"slice", cube_, "--normal", "0", "0", "0", "--origin", "0", "0", "0", "--out", out.string()},
       "--normal"},
  };
  for (const Case& c : cases) {
    const RunResult run = Run(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("usage error: " + c.named), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage:"), std::string::npos);
    // All the cases name the same folder, so one that created it would also fail those after it.
    EXPECT_FALSE(fs::exists(out));
  }
  // An output folder that already holds files is refused before any work, and kept as it was.
  fs::create_directory(out);
  // The temporary stream closes at the end of the statement, so the file exists before the tool
  // looks into the folder.
  std::ofstream(out / "mine.txt") << "keep";
  const RunResult run = Run({"cut", cube_, "--count", "2", "--out", out.string()});
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.err.find("--out"), std::string::npos) << run.err;
  // One entry means that mine.txt is still there and nothing was added beside it.
  EXPECT_EQ(EntriesIn(out), 1);

  const RunResult help = Run({"--help"});
  // Help that was asked for is a success and goes to standard output, whereas the usage text after
  // an error goes to standard error.
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("townbuster-fracture cut IN --count N"), std::string::npos);
}

}  // namespace
}  // namespace fracture::tool
