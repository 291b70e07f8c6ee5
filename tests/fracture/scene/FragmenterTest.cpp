// The fragmenter on scene objects: counts and order of the fragments, their placement, meshes,
// colliders and masses, islands, the asynchronous fracture, and saving to disk.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "fracture/FractureEngine.h"
#include "fracture/GlbWriter.h"
#include "fracture/MeshMeasures.h"
#include "fracture/scene/Fragmenter.h"
#include "platform/core/Log.h"
#include "platform/core/testing/TempFolder.h"
#include "tests/fracture/scene/FractureSceneFixture.h"

namespace fracture {
namespace {

using platform::GameObject;
using platform::Vector3;

// Runs the fragmenter's static entry points on scene objects and checks what comes out: the names,
// order, meshes, colliders and masses of the fragments, and the files saved for them. A test
// builds a source and a template with the fixture, makes the call, then compares the fragments
// with figures worked out by hand or with a second run. Comparing two runs works only because the
// shared random stream is seeded again before each of them. SequenceOwner adds nothing to its
// base; it is there so that a source has a component on which the asynchronous fracture can be
// started as a sequence.
class SequenceOwner : public platform::Component {};

class FragmenterTest : public testing::FractureSceneTest {
 protected:
  // Parent handed to the fragmenter for the new fragments. Tests that fracture more than once and
  // look at the results separately make a root of their own for each run, so that children of
  // different runs do not mix.
  GameObject* root_ = nullptr;
  void SetUp() override {
    FractureSceneTest::SetUp();
    // The base SetUp comes first because it prepares the scene in which the root is made, and
    // seeds the random stream.
    root_ = Make("StatueFragments");
  }
  FractureOptions Options(int count) {
    FractureOptions options;
    options.fragmentCount = count;
    return options;
  }
};

TEST_F(FragmenterTest, OneOrNoCountLeavesTheWholeMeshInFragment0WithTheSourceMass) {
  // Neither count calls for a cut: 0 is treated like 1 and does not give an empty result. The root
  // is made anew in each pass, otherwise the second pass would also find the first one's Fragment0
  // among the children.
  for (int count : {0, 1}) {
    GameObject* source = Source(Cube());
    GameObject* root = Make("Root");
    const auto fragments = Fragmenter::Fracture(source, Options(count), Template(), root);
    ASSERT_EQ(Names(Children(root)), std::vector<std::string>{"Fragment0"}) << count;
    // Positions are compared in order, so the uncut mesh must come through with the same vertices
    // in the same sequence, not merely with the same shape.
    EXPECT_EQ(Positions(MeshOf(fragments[0])), Positions(MeshOf(source))) << count;
    EXPECT_FLOAT_EQ(MassOf(fragments[0]), 80.0f) << count;
  }
}

// The order of the breadth-first queue, rebuilt here cut by cut from the same random stream.
TEST_F(FragmenterTest, FragmentsFollowTheQueueOrder) {
  const FragmentData data(Cube());
  // Repeats one random cut by hand. The piece is copied because the bounds have to be calculated
  // on it before its centre can be read, and the argument is const. The three components are drawn
  // in separate statements, x then y then z, so that the order of the draws is fixed; another
  // order would give other normals than the fragmenter's.
  const auto cut = [](const FragmentData& piece) {
    FragmentData copy = piece;
    copy.CalculateBounds();
    Vector3 normal;
    normal.x = platform::Random::Range(-1.0f, 1.0f);
    normal.y = platform::Random::Range(-1.0f, 1.0f);
    normal.z = platform::Random::Range(-1.0f, 1.0f);
    return SliceMesh(copy, normal, copy.Bounds.center);
  };
  // The same seed is set three times, so the hand-made cuts and both fractures start at the same
  // point of the stream. The first cut uses three draws and the second the next three, so the run
  // with two fragments shares its only cut with the run with three.
  platform::Random::InitState(77);
  const SliceResult first = cut(data);
  const SliceResult second = cut(first.top);
  platform::Random::InitState(77);
  const auto two = Fragmenter::Fracture(Source(Cube()), Options(2), Template(), Make("Two"));
  platform::Random::InitState(77);
  const auto three = Fragmenter::Fracture(Source(Cube()), Options(3), Template(), Make("Three"));

  ASSERT_EQ(two.size(), 2u);
  // One cut leaves the top half ahead of the bottom half in the queue, so with a count of 2 they
  // become Fragment0 and Fragment1 in that order.
  EXPECT_EQ(Positions(MeshOf(two[0])), Positions(first.top.ToMesh()));
  EXPECT_EQ(Positions(MeshOf(two[1])), Positions(first.bottom.ToMesh()));
  ASSERT_EQ(Names(three), (std::vector<std::string>{"Fragment0", "Fragment1", "Fragment2"}));
  // For a third fragment the front of the queue, the first top half, is taken off and cut, and its
  // halves join at the back. That leaves first bottom, second top, second bottom, which is why
  // Fragment0 is now the bottom half of the first cut.
  EXPECT_EQ(Positions(MeshOf(three[0])), Positions(first.bottom.ToMesh()));
  EXPECT_EQ(Positions(MeshOf(three[1])), Positions(second.top.ToMesh()));
  EXPECT_EQ(Positions(MeshOf(three[2])), Positions(second.bottom.ToMesh()));
}

TEST_F(FragmenterTest, AllAxesOffGiveOneFragmentWhateverTheCount) {
  FractureOptions options = Options(6);
  // With all three axes off no direction is left for a cut. The count of 6 then yields the uncut
  // piece once, under the usual name, not an empty list or six copies.
  options.xAxis = options.yAxis = options.zAxis = false;
  const auto fragments = Fragmenter::Fracture(Source(Cube()), options, Template(), root_);
  ASSERT_EQ(fragments.size(), 1u);
  EXPECT_EQ(fragments[0]->name(), "Fragment0");
}

TEST_F(FragmenterTest, FragmentsSitWhereThePieceWasWithMeshColliderAndGuidName) {
  GameObject* source = Source(Cube());
  // Scale and placement come from different objects: fragments take the local scale of the source,
  // while position and turn come from the root above them. The root is moved and turned here so
  // that a mix-up of the two would show.
  source->transform()->SetLocalScale(Vector3(2.0f));
  root_->transform()->SetPositionAndRotation(Vector3(5, 1, -3), platform::Euler(Vector3(0, 30, 0)));
  const auto fragments = Fragmenter::Fracture(source, Options(4), Template(), root_);
  ASSERT_EQ(fragments.size(), 4u);
  // Shape of a random (version 4) GUID in lower case: the third group starts with 4 and the fourth
  // with 8, 9, a or b.
  const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::vector<std::string> meshNames;
  for (GameObject* fragment : fragments) {
    EXPECT_EQ(fragment->transform()->parent(), root_->transform());
    EXPECT_EQ(fragment->transform()->localPosition(), Vector3(0.0f));
    EXPECT_EQ(fragment->transform()->localScale(), Vector3(2.0f));
    const auto* collider = fragment->GetComponent<platform::MeshCollider>();
    // The collider has to share the very mesh that the fragment shows, not hold an equal one.
    EXPECT_EQ(collider->sharedMesh(), fragment->GetComponent<platform::MeshFilter>()->sharedMesh);
    EXPECT_TRUE(collider->convex());
    // 0.25 is the bounciness set on the template's collider, so this shows that the physics
    // material is carried over to each fragment.
    EXPECT_FLOAT_EQ(collider->sharedMaterial().bounciness, 0.25f);
    EXPECT_TRUE(std::regex_match(MeshOf(fragment).name, guid)) << MeshOf(fragment).name;
    meshNames.push_back(MeshOf(fragment).name);
    // A corner of the piece lands where the same point of the source is in the world.
    const Vector3 local = MeshOf(fragment).GetVertices()[0];
    // Fragments have no local offset, so a mesh point is first scaled by 2 and then goes through
    // the root's transform. The corner (1, 1, 1), for example, is at (2, 2, 2) in the root's
    // frame.
    const Vector3 expected = root_->transform()->TransformPoint(local * 2.0f);
    const Vector3 world = fragment->transform()->TransformPoint(local);
    EXPECT_NEAR(glm::distance(world, expected), 0.0f, 1e-4f);
  }
  // std::unique only drops neighbours that are equal, so the names are sorted first. It returns
  // the end iterator exactly when no two names are the same.
  std::sort(meshNames.begin(), meshNames.end());
  EXPECT_EQ(std::unique(meshNames.begin(), meshNames.end()), meshNames.end());
}

TEST_F(FragmenterTest, MassIsTheShareOfTheBoundingBox) {
  // A 2 x 2 x 2 source of mass 80 cut at x = 0: two 1 x 2 x 2 halves of 40.
  const auto halves = Fragmenter::Slice(Source(Cube(), 80.0f), Vector3(1, 0, 0), Vector3(0.0f),
                                        SliceOptions(), Template(), root_);
  ASSERT_EQ(halves.size(), 2u);
  // The share is 4 / 8 of 80. It is taken from the bounds of the meshes: the fixture's box
  // collider is 2.001 wide, and dividing by its volume would give about 39.94, which this
  // comparison would not accept.
  EXPECT_FLOAT_EQ(MassOf(halves[0]), 40.0f);
  EXPECT_FLOAT_EQ(MassOf(halves[1]), 40.0f);
}

TEST_F(FragmenterTest, IslandsAreSeparateObjectsWithTheWholePieceMass) {
  SliceOptions options;
  options.detectFloatingFragments = true;
  // The plane at x = 1.5 cuts the right box only: the top half is one box piece, the bottom half
  // holds the left box and the rest of the right one, two islands.
  const auto fragments = Fragmenter::Slice(Source(TwoBoxes(), 40.0f), Vector3(1, 0, 0),
                                           Vector3(1.5f, 0, 0), options, Template(), root_);
  ASSERT_EQ(Names(fragments), (std::vector<std::string>{"Fragment0", "Fragment1", "Fragment2"}));
  // The source box is 4 x 1 x 1; the bottom piece's box 3.5 x 1 x 1 -> 35, for both islands.
  EXPECT_FLOAT_EQ(MassOf(fragments[0]), 5.0f);
  // The three masses add up to 75, more than the source's 40, because each island carries the mass
  // of the whole piece it came from. This is the expected result of the bounding box share; the
  // masses add up to the source's when massByVolume is set, as a later test checks.
  EXPECT_FLOAT_EQ(MassOf(fragments[1]), 35.0f);
  EXPECT_FLOAT_EQ(MassOf(fragments[2]), 35.0f);
  // Both the cut faces and the split into islands must leave whole surfaces: no fragment may have
  // an open edge.
  for (GameObject* fragment : fragments) EXPECT_TRUE(MeshMeasures::IsClosed(MeshOf(fragment)));
}

// The plane at y = 5 passes above the cube, whose top is at y = 1, so one side of the cut is
// empty. No object is made for the empty side, and the other keeps the full mass of 80.
TEST_F(FragmenterTest, SliceThatMissesMakesOneFragment) {
  const auto fragments = Fragmenter::Slice(Source(Cube()), Vector3(0, 1, 0), Vector3(0, 5, 0),
                                           SliceOptions(), Template(), root_);
  ASSERT_EQ(fragments.size(), 1u);
  EXPECT_EQ(fragments[0]->name(), "Fragment0");
  EXPECT_FLOAT_EQ(MassOf(fragments[0]), 80.0f);
}

// A flat source (zero-volume box) or a massless one would divide by zero in the plain share.
TEST_F(FragmenterTest, FlatOrMasslessSourcesGiveFiniteMasses) {
  struct Case {
    const char* what;
    platform::Mesh mesh;
    float mass;
    // Mass wanted for each of the two halves. The flat square has no volume, so its 5 is half of
    // 10, as the halves' extent along x suggests. For a mass of 0 or not a number, 0.5 is what a
    // source of mass 1 would give: 1 x 4 / 8.
    float expectedHalf;
  };
  const Case cases[] = {
      {"flat square", testing::Box(Vector3(-1, 0, -1), Vector3(1, 0, 1)), 10.0f, 5.0f},
      {"mass 0", Cube(), 0.0f, 0.5f},
      {"mass not a number", Cube(), std::nanf(""), 0.5f},
  };
  for (const Case& c : cases) {
    GameObject* root = Make("Root");
    const auto halves = Fragmenter::Slice(Source(c.mesh, c.mass), Vector3(1, 0, 0), Vector3(0.0f),
                                          SliceOptions(), Template(), root);
    ASSERT_EQ(halves.size(), 2u) << c.what;
    for (GameObject* half : halves) {
      EXPECT_TRUE(std::isfinite(MassOf(half))) << c.what;
      EXPECT_NEAR(MassOf(half), c.expectedHalf, 1e-4f) << c.what;
    }
  }
}

TEST_F(FragmenterTest, AsyncFractureTakesOneFramePerCutAndMatchesTheSynchronousOne) {
  // This run provides the reference. The seed is set again below, before the asynchronous run, so
  // both draw the same plane normals.
  platform::Random::InitState(5);
  const auto expected = Fragmenter::Fracture(Source(Cube()), Options(4), Template(), Make("Sync"));
  platform::Random::InitState(5);
  GameObject* source = Source(Cube());
  auto* owner = source->AddComponent<SequenceOwner>();
  int completions = 0;
  owner->StartSequence("Fracture", Fragmenter::FractureAsync(source, Options(4), Template(), root_,
                                                             [&completions] { ++completions; }));
  // Four fragments take three cuts, one a frame: 1 piece becomes 2, then 3, then 4. During the
  // first two frames nothing may appear under the root, as the fragments are made together in the
  // third, after the last cut.
  for (int frame = 1; frame <= 2; ++frame) {
    Step();
    EXPECT_TRUE(Children(root_).empty()) << frame;
  }
  Step();
  const auto fragments = Children(root_);
  ASSERT_EQ(fragments.size(), 4u);
  EXPECT_EQ(completions, 1);
  for (size_t i = 0; i < fragments.size(); ++i)
    EXPECT_EQ(Positions(MeshOf(fragments[i])), Positions(MeshOf(expected[i]))) << i;
  // Further frames must neither add fragments nor call the completion again.
  Step(3);
  EXPECT_EQ(Children(root_).size(), 4u);
  EXPECT_EQ(completions, 1);
}

TEST_F(FragmenterTest, MissingTemplatePartIsReportedAndMakesNothing) {
  platform::LogCapture log;
  // The error is expected, so it is kept off the console; the capture still records it.
  platform::Log::SetEcho(false);
  // This template lacks the renderer as well as the mesh collider. One log entry is expected all
  // the same, and it names the collider.
  GameObject* bad = platform::GameObject::CreateTemplate("Fragment");
  bad->AddComponent<platform::MeshFilter>();
  bad->AddComponent<platform::Rigidbody>();
  EXPECT_TRUE(Fragmenter::Fracture(Source(Cube()), Options(4), bad, root_).empty());
  EXPECT_TRUE(Children(root_).empty());
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].text.find("has no mesh collider"), std::string::npos) << log.Entries()[0].text;
  platform::Log::SetEcho(true);
}

// Unlike the bounding box share, the share by volume must not count a piece twice when it falls
// into islands. The two separate boxes make islands likely, and both cut patterns are tried.
TEST_F(FragmenterTest, MassByVolumeAddsUpToTheSourceMassWithIslands) {
  for (CutPattern pattern : {CutPattern::Planes, CutPattern::Voronoi}) {
    FractureOptions options = Options(10);
    options.pattern = pattern;
    options.massByVolume = true;
    options.detectFloatingFragments = true;
    GameObject* root = Make("Root");
    const auto fragments = Fragmenter::Fracture(Source(TwoBoxes(), 50.0f), options, Template(), root);
    // Splitting a piece into islands adds objects, so the count asked for is a lower limit here.
    ASSERT_GE(fragments.size(), 10u);
    double sum = 0.0;
    for (GameObject* fragment : fragments) sum += MassOf(fragment);
    // The masses are floats, so their sum may be off by a thousandth of the source mass, 0.05
    // here.
    EXPECT_NEAR(sum, 50.0, 50.0 * 1e-3) << static_cast<int>(pattern);
  }
}

TEST_F(FragmenterTest, PatternInAsynchronousModeCutsOnAWorkerAndMatchesTheSynchronousRun) {
  FractureOptions options = Options(12);
  options.pattern = CutPattern::Voronoi;
  // Both runs use these options, threads included. The comparison at the end goes fragment by
  // fragment, so the order of the results must not depend on which thread finishes first.
  options.threadCount = 2;
  platform::Random::InitState(5);
  const auto expected = Fragmenter::Fracture(Source(Cube()), options, Template(), Make("Sync"));
  platform::Random::InitState(5);
  GameObject* source = Source(Cube());
  int completions = 0;
  source->AddComponent<SequenceOwner>()->StartSequence(
      "Fracture", Fragmenter::FractureAsync(source, options, Template(), root_, [&completions] { ++completions; }));
  // The worker's time is real time: give it up to two seconds of frames.
  for (int frame = 0; frame < 2000 && completions == 0; ++frame) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(completions, 1);
  const auto fragments = Children(root_);
  // The sizes are asserted first because the loop below indexes the expected list with the
  // positions of the other one.
  ASSERT_EQ(fragments.size(), expected.size());
  for (size_t i = 0; i < fragments.size(); ++i)
    EXPECT_EQ(Positions(MeshOf(fragments[i])), Positions(MeshOf(expected[i]))) << i;
}

class FragmentSavingTest : public FragmenterTest {
 protected:
  platform::testing::TempFolder temp_{"fragments"};
  // Built from temp_, so it must stay declared after it: members are initialised in the order of
  // their declaration. Only the path is made here, not the folder, so a save has to create it.
  const std::filesystem::path folder_ = temp_.path() / "pieces";

  // Counts the lines that start with the prefix: rfind with position 0 can match only at the start
  // of a line. The space in "v " keeps normals (vn) and texture coordinates (vt) out of the vertex
  // count. A file that cannot be opened counts as 0.
  static int CountLines(const std::filesystem::path& file, const std::string& prefix) {
    std::ifstream in(file);
    int count = 0;
    for (std::string line; std::getline(in, line);) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }
};

TEST_F(FragmentSavingTest, SaveToDiskWritesEveryFragmentMesh) {
  const auto fragments =
      Fragmenter::Fracture(Source(Cube()), Options(3), Template(), root_, true, folder_.string());
  ASSERT_EQ(fragments.size(), 3u);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "fragments.mtl"));
  for (GameObject* fragment : fragments) {
    const auto file = folder_ / (fragment->name() + ".obj");
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(CountLines(file, "v "), MeshOf(fragment).VertexCount());
    // An OBJ face line stands for one triangle here, which takes three entries of the index list.
    EXPECT_EQ(CountLines(file, "f "), MeshOf(fragment).IndexCount() / 3);
  }
}

TEST_F(FragmentSavingTest, SaveAsGlbWritesOneBinaryFilePerFragmentMesh) {
  const auto fragments = Fragmenter::Fracture(Source(Cube()), Options(3), Template(), root_, true,
                                              folder_.string(), Vector3(0.0f), FragmentFileFormat::Glb);
  ASSERT_EQ(fragments.size(), 3u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 3);  // no .mtl
  for (GameObject* fragment : fragments) {
    const auto file = folder_ / (fragment->name() + ".glb");
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 20 bytes are the 12-byte GLB header and the 8-byte header of the first chunk. Asserting them
    // first keeps the reads below inside the data.
    ASSERT_GE(bytes.size(), 20u) << file;
    EXPECT_EQ(bytes.substr(0, 4), "glTF");
    std::uint32_t length = 0;
    // The GLB header is the magic word, the version and the total length, four bytes each, so the
    // length is at offset 8. It is copied out with memcpy because the bytes of a string need not
    // be aligned for a 32-bit read.
    std::memcpy(&length, bytes.data() + 8, 4);
    EXPECT_EQ(length, bytes.size());
    // The file holds this fragment's own mesh, named after the object.
    EXPECT_EQ(bytes, GlbBytes(MeshOf(fragment), fragment->name()));
    EXPECT_NE(bytes.find("\"count\":" + std::to_string(MeshOf(fragment).VertexCount())), std::string::npos);
  }
}

TEST_F(FragmentSavingTest, CreateFragmentSavesInTheChosenFormat) {
  // OBJ by default (with the material library), GLB when asked: the same bytes as the fracture's.
  const FragmentData piece(Cube());
  for (const FragmentFileFormat format : {FragmentFileFormat::Obj, FragmentFileFormat::Glb}) {
    // Each format gets its own folder, so the single entry expected for GLB is not disturbed by
    // the OBJ file and its material library.
    const std::filesystem::path folder = temp_.path() / (format == FragmentFileFormat::Obj ? "obj" : "glb");
    int counter = 0;
    // The OBJ call leaves the format argument out on purpose, to test the default; only the GLB
    // call passes it.
    const auto fragments =
        format == FragmentFileFormat::Obj
            ? Fragmenter::CreateFragment(piece, Source(Cube()), Template(), root_, true, folder.string(), false, counter)
            : Fragmenter::CreateFragment(piece, Source(Cube()), Template(), root_, true, folder.string(), false,
                                         counter, format);
    ASSERT_EQ(fragments.size(), 1u);
    const std::string name = fragments[0]->name();
    if (format == FragmentFileFormat::Obj) {
      EXPECT_TRUE(std::filesystem::exists(folder / "fragments.mtl"));
      EXPECT_EQ(CountLines(folder / (name + ".obj"), "f "), MeshOf(fragments[0]).IndexCount() / 3);
    } else {
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
      std::ifstream in(folder / (name + ".glb"), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(bytes, GlbBytes(MeshOf(fragments[0]), name));
    }
  }
}

TEST_F(FragmentSavingTest, FailedWriteIsLoggedWithThePathAndLosesNothingElse) {
  // The target folder already exists and holds a file, which is what makes this save fail. The
  // fragments must still be made in the scene, and keep.txt must be the only thing in the folder
  // afterwards.
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ / "keep.txt") << "earlier work";
  platform::LogCapture log;
  platform::Log::SetEcho(false);
  const auto fragments =
      Fragmenter::Fracture(Source(Cube()), Options(3), Template(), root_, true, folder_.string());
  platform::Log::SetEcho(true);
  EXPECT_EQ(fragments.size(), 3u);
  // One entry for the whole save, not one for each of the three fragments.
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, platform::LogLevel::Error);
  EXPECT_NE(log.Entries()[0].text.find(folder_.string()), std::string::npos) << log.Entries()[0].text;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);
  // No staging folder is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp_.path()), {}), 1);
}

}  // namespace
}  // namespace fracture
