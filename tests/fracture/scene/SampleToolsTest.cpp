// The sample tools: the plane slicer's sweep and highlight, the free camera, the projectile key.

#include <gtest/gtest.h>

#include <cmath>

#include "fracture/scene/CameraController.h"
#include "fracture/scene/PlaneSlicer.h"
#include "fracture/scene/Projectile.h"
#include "fracture/scene/Slice.h"
#include "fracture/scene/ToggleText.h"
#include "fracture/scene/UniqueMaterial.h"
#include "platform/input/Input.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Primitives.h"
#include "tests/fracture/scene/FractureSceneFixture.h"

namespace fracture {
namespace {

using platform::GameObject;
using platform::Vector3;

// Plays the sample tools through simulated input: a test places objects, sets an input frame,
// steps the scene and reads back transforms, velocities, materials or the objects made. The input
// frame is global and is replaced as a whole by Press, Mouse and Release, so whatever was set last
// stays in force until the next of these calls. Slicer and Sliceable build the cutting plane and
// its targets, and CameraControllerTest adds a player body with a camera below it.
class SampleToolsTest : public testing::FractureSceneTest {
 protected:
  // Marks the key as newly pressed and, on request, also as held. Tools that act on a single press
  // need only the first; turning and moving go on for as long as the key is held.
  static void Press(platform::Key key, bool held = false) {
    platform::InputFrame frame;
    frame.keysPressed.set(static_cast<size_t>(key));
    if (held) frame.keysHeld.set(static_cast<size_t>(key));
    platform::Input::Set(frame);
  }
  static void Mouse(float dx, float dy) {
    platform::InputFrame frame;
    // The frame stores the movement in pixels. Dividing by the factor from pixels to axis values
    // lets the tests give dx and dy directly as axis values.
    frame.mouseDelta = platform::Vector2(dx, dy) / platform::Input::kAxisPerPixel;
    platform::Input::Set(frame);
  }
  static void Release() { platform::Input::Set(platform::InputFrame()); }

  /// A plane 4 x 4 (its mesh 4 x 0.1 x 4), facing up, at height 0, sweeping along +z.
  PlaneSlicer* Slicer() {
    GameObject* plane = Make("CuttingPlane");
    plane->AddComponent<platform::MeshFilter>()->sharedMesh = platform::primitives::Box(Vector3(4, 0.1f, 4));
    auto* trigger = plane->AddComponent<platform::BoxCollider>();
    trigger->SetSize(Vector3(4, 0.1f, 4));
    // As a trigger the plane reports what it overlaps without pushing it away.
    trigger->SetIsTrigger(true);
    return plane->AddComponent<PlaneSlicer>();
  }
  // A unit cube with a Slice component. It gets a material of its own in place of the one the
  // fixture shares, so that vectors set on one object's material do not show up on another. The
  // material's name matters too, as it decides whether the object is highlighted.
  GameObject* Sliceable(std::string_view name, Vector3 position, std::string_view materialName = "Wood") {
    GameObject* object = Source(testing::Box(Vector3(-0.5f), Vector3(0.5f)), 1.0f, name);
    object->transform()->SetPosition(position);
    object->GetComponent<platform::MeshRenderer>()->SetSharedMaterial(
        platform::MakeMaterial(std::string(materialName), platform::Vector4(1.0f)));
    object->AddComponent<Slice>();
    return object;
  }
};

TEST_F(SampleToolsTest, LeftShiftSlicesEverySliceObjectInThePathInOneFrame) {
  Slicer();
  GameObject* near = Sliceable("Near", Vector3(0, 0, 1));
  GameObject* far = Sliceable("Far", Vector3(1, 0, 1.5f));
  // Lies beyond the reach of the sweep, while the two others are both in its path and must be cut
  // by the same key press.
  GameObject* outside = Sliceable("Outside", Vector3(0, 0, 9));
  Step();
  Press(platform::Key::LeftShift);
  Step();
  Release();
  EXPECT_FALSE(near->activeSelf());
  EXPECT_FALSE(far->activeSelf());
  EXPECT_TRUE(outside->activeSelf());
  ASSERT_NE(GameObject::Find("NearSlices"), nullptr);
  EXPECT_EQ(Children(GameObject::Find("NearSlices")).size(), 2u);
  // The plane's normal is its up axis: the top half holds the upper part of the cube.
  EXPECT_NEAR(MeshOf(Children(GameObject::Find("NearSlices"))[0]).GetBounds().min().y, 0.0f, 1e-5f);
  const platform::Vector4 origin =
      near->GetComponent<platform::MeshRenderer>()->sharedMaterial()->GetVector("CutPlaneOrigin");
  // An infinite plane origin stands for no highlight, so the source is expected to be left unlit
  // after the cut.
  EXPECT_TRUE(std::isinf(origin.x));
}

TEST_F(SampleToolsTest, LeftShiftWithNothingToSliceChangesNothing) {
  Slicer();
  GameObject* plain = Source(Cube(), 1.0f, "Plain");  // no Slice component
  plain->transform()->SetPosition(Vector3(0, 0, 1));
  Step();
  Press(platform::Key::LeftShift);
  Step();
  EXPECT_TRUE(plain->activeSelf());
  // With nothing to cut, not even an empty root may be made.
  EXPECT_EQ(GameObject::Find("PlainSlices"), nullptr);
}

TEST_F(SampleToolsTest, QAndETurnThePlaneAboutItsForwardAxis) {
  PlaneSlicer* slicer = Slicer();
  slicer->RotationSensitivity = 2.0f;
  Press(platform::Key::Q, true);
  Step(5);
  // Five frames of 2 degrees each give 10. The ten frames with E then take off 20, and the
  // resulting -10 reads as 350, because Euler angles come back between 0 and 360.
  EXPECT_NEAR(slicer->transform()->eulerAngles().z, 10.0f, 1e-3f);
  Press(platform::Key::E, true);
  Step(10);
  EXPECT_NEAR(slicer->transform()->eulerAngles().z, 350.0f, 1e-3f);
}

TEST_F(SampleToolsTest, HighlightFollowsThePlaneOnlyForHighlightSliceMaterials) {
  PlaneSlicer* slicer = Slicer();
  slicer->transform()->SetPosition(Vector3(0, 0.2f, 0));
  GameObject* lit = Sliceable("Lit", Vector3(0, 0, 0), "HighlightSliceWood");
  // The plane reaches 2 units to each side and so overlaps this cube as well. The two objects
  // differ only in the name of their material, and that alone must keep this one unlit.
  GameObject* plain = Sliceable("Plain", Vector3(1.5f, 0, 0), "Wood");
  Step(3, 0.02f);
  const auto material = [](GameObject* o) { return o->GetComponent<platform::MeshRenderer>()->sharedMaterial(); };
  EXPECT_EQ(material(lit)->GetVector("CutPlaneOrigin"), platform::Vector4(0, 0.2f, 0, 0));
  EXPECT_EQ(material(lit)->GetVector("CutPlaneNormal"), platform::Vector4(0, 1, 0, 0));
  EXPECT_FALSE(material(plain)->HasVector("CutPlaneOrigin"));
  slicer->transform()->SetPosition(Vector3(0, 10, 0));
  Step(3, 0.02f);
  // Once the plane has left, the origin goes to infinity, but the vector stays on the material.
  // The plain one must never have received it.
  EXPECT_TRUE(std::isinf(material(lit)->GetVector("CutPlaneOrigin").x));
  EXPECT_FALSE(material(plain)->HasVector("CutPlaneOrigin"));
}

TEST_F(SampleToolsTest, UniqueMaterialKeepsHighlightsToItsOwnObject) {
  const platform::MaterialRef shared = platform::MakeMaterial("HighlightSliceWood", platform::Vector4(1.0f));
  GameObject* a = Sliceable("A", Vector3(0, 0, 0));
  GameObject* b = Sliceable("B", Vector3(5, 0, 0));
  for (GameObject* o : {a, b}) {
    // Both objects are given the same material on purpose: without UniqueMaterial a vector set
    // through one of them would appear on the other.
    o->GetComponent<platform::MeshRenderer>()->SetSharedMaterial(shared);
    o->AddComponent<UniqueMaterial>();
  }
  Step();
  auto* materialA = a->GetComponent<platform::MeshRenderer>()->sharedMaterial().get();
  auto* materialB = b->GetComponent<platform::MeshRenderer>()->sharedMaterial().get();
  EXPECT_NE(materialA, shared.get());
  EXPECT_NE(materialA, materialB);
  // The copy has to keep its name, since highlighting goes by the material's name.
  EXPECT_EQ(materialA->name, "HighlightSliceWood");
  materialA->SetVector("CutPlaneOrigin", platform::Vector4(1.0f));
  EXPECT_FALSE(materialB->HasVector("CutPlaneOrigin"));
}

class CameraControllerTest : public SampleToolsTest {
 protected:
  // The camera hangs below the body because the movement is split between them: sideways turns and
  // velocity are read from the parent, the pitch from the camera itself.
  CameraController* Rig() {
    GameObject* body = Make("Player");
    body->AddComponent<platform::SphereCollider>();
    body->AddComponent<platform::Rigidbody>()->SetUseGravity(false);
    GameObject* camera = Make("Main Camera", body);
    return camera->AddComponent<CameraController>();
  }
};

TEST_F(CameraControllerTest, MouseIsIgnoredForHalfASecondThenTurnsAndPitchesWithinLimits) {
  CameraController* controller = Rig();
  EXPECT_TRUE(platform::Input::relativeMouseMode());
  Mouse(3.0f, 2.0f);
  StepSeconds(0.45f);
  EXPECT_NEAR(controller->transform()->eulerAngles().x, 0.0f, 1e-4f);
  EXPECT_NEAR(controller->transform()->parent()->eulerAngles().y, 0.0f, 1e-4f);
  // The mouse rests while the half second runs out (0.45 + 0.2 s), so only the single frame set up
  // next can turn anything.
  Release();
  StepSeconds(0.2f);
  Mouse(1.0f, 2.0f);  // 5 degrees right, 10 degrees up
  Step();
  Release();
  EXPECT_NEAR(controller->transform()->parent()->eulerAngles().y, 5.0f, 1e-3f);
  // Looking up is a negative pitch, so 10 degrees up reads as 350.
  EXPECT_NEAR(controller->transform()->eulerAngles().x, 350.0f, 1e-3f);
  for (float dy : {100.0f, -100.0f}) {
    Mouse(0.0f, dy);
    Step();
    float pitch = controller->transform()->eulerAngles().x;
    // Brings the angle into the range from -180 to 180, so that a reading of 280 becomes the -80
    // of the upper limit.
    if (pitch > 180.0f) pitch -= 360.0f;
    EXPECT_NEAR(pitch, dy > 0 ? -80.0f : 80.0f, 1e-3f) << dy;
  }
  // Destroyed at once and not at the end of the frame, so that the release of the mouse can be
  // checked on the next line.
  platform::DestroyImmediate(controller->gameObject());
  EXPECT_FALSE(platform::Input::relativeMouseMode());
}

TEST_F(CameraControllerTest, MovementKeysAccelerateUpToTheHorizontalSpeedLimit) {
  CameraController* controller = Rig();
  controller->maxSpeed = 3.0f;
  Press(platform::Key::W, true);
  Step(20, 0.02f);
  const Vector3 velocity = controller->transform()->parent()->gameObject()->GetComponent<platform::Rigidbody>()->velocity();
  // Each step starts from the held 3 m/s and the step then adds 100 m/s2 x 0.02 s; without the
  // limit 20 steps would reach 40 m/s.
  EXPECT_NEAR(velocity.z, 3.0f + 100.0f * 0.02f, 1e-3f);
  EXPECT_NEAR(velocity.x, 0.0f, 1e-3f);
}

TEST_F(SampleToolsTest, FiringTwiceLeavesOneProjectile) {
  GameObject* shotTemplate = GameObject::CreateTemplate("Shot");
  shotTemplate->SetTag("Projectile");
  shotTemplate->AddComponent<platform::SphereCollider>();
  shotTemplate->AddComponent<platform::Rigidbody>()->SetUseGravity(false);
  GameObject* gun = Make("Gun");
  gun->transform()->SetPosition(Vector3(0, 1, 0));
  auto* projectile = gun->AddComponent<Projectile>();
  projectile->projectile = shotTemplate;
  projectile->initialVelocity = 20.0f;
  projectile->FireKey = platform::Key::F;
  Step();
  // A frame without the key follows each press, so the second one counts as a new press.
  for (int shot = 0; shot < 2; ++shot) {
    Press(platform::Key::F);
    Step();
    Release();
    Step();
  }
  // The template carries the same tag, so a count of 1 also shows that the search does not return
  // templates. The first shot must be gone by then.
  const auto shots = GameObject::FindGameObjectsWithTag("Projectile");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NEAR(shots[0]->GetComponent<platform::Rigidbody>()->velocity().z, 20.0f, 1e-3f);
}

TEST_F(SampleToolsTest, ToggleTextFlipsTheTextObject) {
  GameObject* help = Make("Help");
  // The toggle sits on another object than the text it switches, so switching the text off does
  // not switch off the toggle.
  auto* toggle = Make("Keys")->AddComponent<ToggleText>();
  toggle->textObject = help;
  toggle->toggleKey = platform::Key::H;
  Step();
  Press(platform::Key::H);
  Step();
  EXPECT_FALSE(help->activeSelf());
  Release();
  Step();
  // A frame without the key must leave the state alone; only a new press turns the text on again.
  EXPECT_FALSE(help->activeSelf());
  Press(platform::Key::H);
  Step();
  EXPECT_TRUE(help->activeSelf());
}

}  // namespace
}  // namespace fracture
