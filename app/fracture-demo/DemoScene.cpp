/*
 * Builds the sample scene in code. RegisterScenes hands BuildDemoScene to the scene manager, and
 * that function runs the builders one after another. Prop and Body assemble the common parts of an
 * object, and BreakableByBalls adds the shared trigger settings and the blast for things a ball
 * can break. The builders pass nothing to each other: what links the ball made in BuildPlayer to
 * its targets is the tag "Projectile", which has to be spelled the same on both sides.
 */
#include "app/fracture-demo/DemoScene.h"

#include <string>

#include "app/fracture-demo/DemoMeshes.h"
#include "app/fracture-demo/FragmentBlast.h"
#include "fracture/scene/CameraController.h"
#include "fracture/scene/Fracture.h"
#include "fracture/scene/PlaneSlicer.h"
#include "fracture/scene/Prefracture.h"
#include "fracture/scene/Projectile.h"
#include "fracture/scene/SceneSetup.h"
#include "fracture/scene/Slice.h"
#include "fracture/scene/ToggleText.h"
#include "fracture/scene/UniqueMaterial.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/input/Input.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace fracture::demo {

using platform::GameObject;
using platform::MaterialRef;
using platform::Vector3;
using platform::Vector4;

namespace {

MaterialRef Material(std::string name, const Vector4& color) { return platform::MakeMaterial(std::move(name), color); }

// An object showing `mesh` with `material`, with a box collider around the mesh.
GameObject* Prop(std::string_view name, std::shared_ptr<platform::Mesh> mesh, MaterialRef material,
                 const Vector3& position, GameObject* parent = nullptr) {
  // Without a parent the local position is also the world position; with one, as for the cutting
  // plane, the object follows the parent.
  GameObject* object = GameObject::Create(name, parent != nullptr ? parent->transform() : nullptr);
  object->transform()->SetLocalPosition(position);
  // The bounds are read before the mesh pointer is moved into the filter, because it is empty
  // afterwards. The collider takes their centre as well as their size, since a mesh need not be
  // centred on its origin: the statue runs from y 0 to 2.4, so its box sits at 1.2.
  const platform::Bounds bounds = mesh->GetBounds();
  object->AddComponent<platform::MeshFilter>()->sharedMesh = std::move(mesh);
  object->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(std::move(material));
  auto* collider = object->AddComponent<platform::BoxCollider>();
  collider->SetCenter(bounds.center);
  collider->SetSize(bounds.size());
  return object;
}

// Kinematic bodies stay where they are placed and ignore gravity, which keeps the statue, wall,
// pillar and column standing. The crates, the posts and the player pass false and are moved by
// physics.
platform::Rigidbody* Body(GameObject* object, float mass, bool kinematic) {
  auto* body = object->AddComponent<platform::Rigidbody>();
  body->SetMass(mass);
  body->SetIsKinematic(kinematic);
  return body;
}

// Broken by a ball that hits hard enough; the pieces fly off from the impact.
Fracture* BreakableByBalls(GameObject* object, int pieces, MaterialRef inside) {
  // The tag filter is there so that contacts with other things, such as crates settling on each
  // other, do not count as hits. The component is returned so that callers can adjust further
  // options.
  auto* fracture = object->AddComponent<Fracture>();
  fracture->triggerOptions.minimumCollisionForce = 40.0f;
  fracture->triggerOptions.filterCollisionsByTag = true;
  fracture->triggerOptions.triggerAllowedTags = {"Projectile"};
  fracture->fractureOptions.fragmentCount = pieces;
  fracture->fractureOptions.insideMaterial = std::move(inside);
  AddFragmentBlast(*fracture);
  return fracture;
}

void BuildWorld() {
  GameObject* sun = GameObject::Create("Directional Light");
  sun->AddComponent<platform::Light>()->shadowDistance = 40.0f;
  sun->transform()->SetRotation(platform::Euler(Vector3(50.0f, -30.0f, 0.0f)));
  // The box is 1 high and placed at -0.5, so its top lies at y 0, the level the other objects are
  // placed on. In z it reaches from -16 to 24.
  GameObject* floor = Prop("Floor", platform::primitives::Box(Vector3(40.0f, 1.0f, 40.0f)),
                           Material("Grass", {0.45f, 0.6f, 0.38f, 1.0f}), Vector3(0.0f, -0.5f, 4.0f));
  floor->SetTag("Floor");
}

void BuildBreakables() {
  const MaterialRef inside = Material("Inside", {0.85f, 0.45f, 0.25f, 1.0f});
  GameObject* statue = Prop("Statue", Statue(), Material("Marble", {0.86f, 0.85f, 0.8f, 1.0f}), Vector3(0, 0, 3));
  Body(statue, 300.0f, true);
  Fracture* statueFracture = BreakableByBalls(statue, 24, inside);
  statueFracture->fractureOptions.detectFloatingFragments = true;
  // Small pieces where the ball hits, large ones further away.
  statueFracture->fractureOptions.pattern = CutPattern::Impact;

  // The centre is at 1.25, half the height of 2.5, so the wall stands on the floor.
  GameObject* wall = Prop("Wall", platform::primitives::Box(Vector3(4.0f, 2.5f, 0.3f)),
                          Material("Brick", {0.7f, 0.36f, 0.3f, 1.0f}), Vector3(-4.5f, 1.25f, 5.0f));
  wall->transform()->SetRotation(platform::Euler(Vector3(0, -25, 0)));
  Body(wall, 800.0f, true);
  // The wall's pieces are not ready in the frame of the hit, which is why the blast listeners
  // store the impact point until completion.
  BreakableByBalls(wall, 32, inside)->fractureOptions.asynchronous = true;

  const MaterialRef wood = Material("Crate", {0.72f, 0.55f, 0.32f, 1.0f});
  const auto crateMesh = platform::primitives::Box(Vector3(0.8f));
  // Crates are 0.8 wide, so a spacing of 0.85 leaves a gap of 0.05 between neighbours. The heights
  // 0.4, 1.2 and 2.0 differ by one crate, so the rows rest on each other as three, two and one.
  const Vector3 rows[] = {{-0.85f, 0.4f, 0}, {0, 0.4f, 0}, {0.85f, 0.4f, 0}, {-0.42f, 1.2f, 0},
                          {0.42f, 1.2f, 0},  {0, 2.0f, 0}};
  int index = 0;
  for (const Vector3& at : rows) {
    // The offset moves the whole stack; the first crate ends up at (3.65, 0.4, 4.5). The mesh and
    // both materials are shared by the six crates.
    GameObject* crate = Prop("Crate" + std::to_string(index++), crateMesh, wood, at + Vector3(4.5f, 0.0f, 4.5f));
    Body(crate, 25.0f, false);
    Fracture* fracture = BreakableByBalls(crate, 8, inside);
    fracture->refractureOptions.enableRefracturing = true;
    fracture->refractureOptions.invokeCallbacks = true;  // the pieces blast apart too
  }

  GameObject* pillar = Prop("Pillar", platform::primitives::Cylinder(0.35f, 3.0f, 12),
                            Material("Sandstone", {0.88f, 0.78f, 0.55f, 1.0f}), Vector3(2.2f, 0.0f, 8.0f));
  Body(pillar, 200.0f, true);
  // The pillar does not go through BreakableByBalls, because its trigger is a key rather than a
  // collision; it therefore sets its own options and adds the blast itself.
  auto* keyed = pillar->AddComponent<Fracture>();
  keyed->triggerOptions.triggerType = TriggerType::Keyboard;
  keyed->triggerOptions.triggerKey = scene_setup::TriggerKeyCode(platform::Key::B);
  keyed->fractureOptions.fragmentCount = 16;
  keyed->fractureOptions.insideMaterial = inside;
  keyed->fractureOptions.pattern = CutPattern::Voronoi;
  keyed->fractureOptions.threadCount = 4;
  keyed->fractureOptions.massByVolume = true;
  // The values follow the field order of BlastSettings: speed, radius, upwards. A piece 2 m from
  // the point gets half the speed, 1 m/s.
  AddFragmentBlast(*keyed, BlastSettings{2.0f, 4.0f, 0.2f});
}

// A column broken while the scene is built, as a content tool would bake it: its pieces stand
// frozen until a ball hits one, and then all of them fall.
void BuildPrebrokenColumn() {
  const MaterialRef inside = Material("Inside", {0.85f, 0.45f, 0.25f, 1.0f});
  GameObject* column = Prop("Column", platform::primitives::Cylinder(0.45f, 2.6f, 10),
                            Material("Granite", {0.55f, 0.56f, 0.6f, 1.0f}), Vector3(-2.2f, 0.0f, 9.0f));
  Body(column, 400.0f, true);
  auto* prefracture = column->AddComponent<Prefracture>();
  prefracture->fractureOptions.fragmentCount = 12;
  prefracture->fractureOptions.insideMaterial = inside;
  // These trigger values repeat those of BreakableByBalls, which cannot be used here because it
  // adds a Fracture component. Change both places together if the column should react like the
  // other targets.
  prefracture->triggerOptions.minimumCollisionForce = 40.0f;
  prefracture->triggerOptions.filterCollisionsByTag = true;
  prefracture->triggerOptions.triggerAllowedTags = {"Projectile"};
  // The scope object must have a name and come before the call: it lasts until the end of the
  // function, whereas an unnamed temporary would be gone before ComputeFracture runs. The options
  // above have to be set by then too.
  const platform::EditModeScope baking;
  prefracture->ComputeFracture();
}

// Esc ends the demo: with the cursor held by the free camera there is no other easy way out.
class QuitOnEscape : public platform::Component {
 public:
  void Update() override {
    if (platform::Input::KeyPressed(platform::Key::Escape)) platform::Engine::RequestQuit();
  }
};

void BuildSliceables() {
  const MaterialRef inside = Material("Heartwood", {0.95f, 0.8f, 0.5f, 1.0f});
  const auto postMesh = platform::primitives::Box(Vector3(0.35f, 1.6f, 0.35f));
  for (int i = 0; i < 3; ++i) {
    // The highlight material is made once per post, while the mesh and the inside material are
    // shared by all three.
    auto highlight = Material("HighlightSlicePost", {0.5f, 0.36f, 0.22f, 1.0f});
    highlight->cutPlaneHighlight = true;
    // Left and right of the line of fire, where the cutting plane reaches them from the start.
    const float x = i == 0 ? -0.95f : i == 1 ? 0.95f : -1.9f;
    // The comparison converts to 0 or 1, so the third post stands at z -3.0 and the other two at
    // -3.5. A height of 1.6 centred at 0.8 puts them on the floor.
    GameObject* post = Prop("Post" + std::to_string(i), postMesh, highlight,
                            Vector3(x, 0.8f, -3.5f + 0.5f * static_cast<float>(i == 2)));
    Body(post, 8.0f, false);
    post->AddComponent<UniqueMaterial>();
    auto* slice = post->AddComponent<Slice>();
    slice->sliceOptions.insideMaterial = inside;
    slice->sliceOptions.enableReslicing = true;
    slice->sliceOptions.maxResliceCount = 2;
  }
}

void BuildPlayer() {
  GameObject* player = GameObject::Create("Player");
  // A sphere of radius 0.5 centred at 0.5 just touches the floor. The camera sits 1.1 above that
  // centre, which gives an eye height of 1.6.
  player->transform()->SetPosition(Vector3(0.0f, 0.5f, -6.0f));
  player->AddComponent<platform::SphereCollider>()->SetRadius(0.5f);
  auto* body = Body(player, 70.0f, false);
  // Without this the sphere would roll as it moves and swing the camera, its child, around with
  // it.
  body->SetConstraints(platform::kFreezeRotation);
  body->SetDrag(3.0f);

  GameObject* camera = GameObject::Create("Main Camera", player->transform());
  camera->transform()->SetLocalPosition(Vector3(0.0f, 1.1f, 0.0f));
  camera->transform()->SetLocalEulerAngles(Vector3(3.0f, 0.0f, 0.0f));
  camera->AddComponent<platform::Camera>()->fieldOfView = 65.0f;
  camera->AddComponent<CameraController>();

  // The gun fires from this template, so the tag that the triggers look for is set here. The mesh
  // and the collider use the same radius of 0.15; change them together.
  GameObject* ball = GameObject::CreateTemplate("Ball");
  ball->SetTag("Projectile");
  ball->AddComponent<platform::MeshFilter>()->sharedMesh = Ball(0.15f);
  ball->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(Material("Iron", {0.2f, 0.2f, 0.22f, 1.0f}));
  ball->AddComponent<platform::SphereCollider>()->SetRadius(0.15f);
  ball->AddComponent<platform::Rigidbody>()->SetMass(4.0f);
  auto* gun = camera->AddComponent<Projectile>();
  gun->projectile = ball;
  gun->initialVelocity = 30.0f;
  gun->FireKey = platform::Key::Space;

  auto glass = Material("CuttingPlane", {0.55f, 0.85f, 1.0f, 0.25f});
  glass->castsShadows = false;
  glass->unlit = true;
  // As a child of the camera the plane moves and turns with the view, 2.4 in front of the eye and
  // 0.5 below it.
  GameObject* plane = Prop("CuttingPlane", platform::primitives::Box(Vector3(2.4f, 0.02f, 2.4f)), glass,
                           Vector3(0.0f, -0.5f, 2.4f), camera);
  // Prop adds a solid collider. As a trigger it passes through the posts and other bodies instead
  // of pushing them when the player moves.
  plane->GetComponent<platform::BoxCollider>()->SetIsTrigger(true);
  plane->AddComponent<PlaneSlicer>();
}

void BuildHelp() {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<platform::Canvas>()->matchWidthOrHeight = 1.0f;
  canvas->AddComponent<platform::RectTransform>()->Stretch();
  GameObject* help = GameObject::Create("Help", canvas->transform());
  auto* rect = help->AddComponent<platform::RectTransform>();
  // The anchor (0, 1) is the upper left corner, so the negative y offset moves the text down into
  // the screen.
  rect->Anchor(platform::Vector2(0.0f, 1.0f));
  rect->anchoredPosition = platform::Vector2(40.0f, -40.0f);
  rect->sizeDelta = platform::Vector2(1600.0f, 400.0f);
  auto* label = help->AddComponent<platform::TextLabel>();
  // The text names the keys in words, so a change to a key in this scene needs the same change in
  // kHelpText.
  label->text = std::string(kHelpText);
  label->fontSize = 44.0f;
  label->alignment = platform::TextAlignment::UpperLeft;
  // The quit and toggle components sit on objects of their own, outside the help object, so they
  // do not depend on whether the text is shown.
  GameObject::Create("Quit")->AddComponent<QuitOnEscape>();
  auto* toggle = GameObject::Create("HelpToggle")->AddComponent<ToggleText>();
  toggle->toggleKey = platform::Key::H;
  toggle->textObject = help;
}

}  // namespace

void BuildDemoScene() {
  BuildWorld();
  BuildBreakables();
  BuildPrebrokenColumn();
  BuildSliceables();
  BuildPlayer();
  BuildHelp();
}

// This stores only the function's address under the index; nothing is built until the scene is
// loaded. It is called while the application prepares.
void RegisterScenes() { platform::SceneManager::RegisterScene(kDemoSceneIndex, "FractureDemo", &BuildDemoScene); }

}  // namespace fracture::demo
