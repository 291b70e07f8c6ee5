// Every field of the weapons' components survives Instantiate: a field forgotten in Visit would
// silently reset in every rocket, bomblet and rig copy.

#include <sstream>

#include "tests/weapons/WeaponsTest.h"
#include "weapons/ClusterBomb.h"
#include "weapons/EffectLifetime.h"
#include "weapons/RaycastAndMoveSphere.h"

namespace game {
namespace {

using platform::FieldKind;
using platform::FieldView;
using platform::GameObject;
using testing::WeaponsTest;

// Writes every visited field as text; references by the name of the object they point at.
class FieldDump : public platform::Visitor {
 public:
  std::ostringstream out;
  int fields = 0;

 protected:
  // Objects are compared by name because a reference inside the copied hierarchy may lead to the
  // copy's own child, at another address. A component adds its type name, which tells it from
  // others on the same object.
  static std::string Target(const platform::RefBase& ref) {
    platform::Object* object = ref.GetObject();
    if (object == nullptr) return "none";
    if (auto* go = dynamic_cast<GameObject*>(object)) return go->name();
    if (auto* component = dynamic_cast<platform::Component*>(object)) return component->name() + "." + component->TypeName();
    return "?";
  }
  // Appends "name=value " in visiting order, so two dumps match only if names, order and printed
  // values all agree.
  void OnField(std::string_view name, const FieldView& f) override {
    ++fields;
    out << name << "=";
    switch (f.kind) {
      case FieldKind::Bool: out << f.As<bool>(); break;
      case FieldKind::Int: out << f.As<int>(); break;
      case FieldKind::Float: out << f.As<float>(); break;
      case FieldKind::Vec3: out << f.As<platform::Vector3>().x << "," << f.As<platform::Vector3>().y << "," << f.As<platform::Vector3>().z; break;
      case FieldKind::Ref: out << Target(f.As<platform::RefBase>()); break;
      case FieldKind::RefList:
        // Each entry ends in a semicolon, so length and order show as well: {child, other, rig}
        // prints as "Child;Other;Rig;".
        for (size_t i = 0; i < f.list->size(f.data); ++i) out << Target(f.list->at(f.data, i)) << ";";
        break;
      default: out << "(other)"; break;
    }
    out << " ";
  }
};

// The count comes back through the reference parameter, next to the text, so the caller can tell
// an empty dump from a real one.
template <class T>
std::string Dump(T& component, int& fields) {
  FieldDump dump;
  component.Visit(dump);
  fields = dump.fields;
  return dump.out.str();
}

// Copies the whole object but compares only its T component, which must exist on the original
// since the pointer is dereferenced unchecked.
template <class T>
void ExpectCopiedAlike(GameObject& original) {
  GameObject* copy = platform::Instantiate(original);
  int originalFields = 0, copyFields = 0;
  const std::string before = Dump(*original.GetComponent<T>(), originalFields);
  const std::string after = Dump(*copy->GetComponent<T>(), copyFields);
  EXPECT_EQ(before, after) << original.name();
  // Two empty dumps would compare equal, so a component that reports no fields has to fail here.
  EXPECT_GT(originalFields, 0);
}

class ComponentCopyTest : public WeaponsTest {};

TEST_F(ComponentCopyTest, EveryVisitedFieldIsCopied) {
  GameObject* rig = GameObject::CreateTemplate("Rig");
  // Both children hang under the rig, so they are copied with it and the references set below stay
  // within one hierarchy.
  GameObject* child = GameObject::Create("Child", rig->transform());
  GameObject* other = GameObject::Create("Other", rig->transform());

  auto* aim = rig->AddComponent<MoveCam>();
  // The eleven numbers all differ, so two values swapped in the copy would change the text.
  aim->GetStartY = 1; aim->NewY = 2; aim->GetStartX = 3; aim->NewX = 4; aim->fingerUpPlus = 5;
  aim->fingerUpPlusX = 6; aim->SensitivityAdjust = 7; aim->MaxHieght = 8; aim->MaxBottom = 9;
  aim->MaxHieghtX = 10; aim->MaxBottomX = 11;
  aim->AnimatedParent = rig->AddComponent<platform::Animator>();
  aim->AimingPanel = child;
  auto* events = rig->AddComponent<AnimHideChopper>();
  events->TheChopperHolder = child;
  events->TheCamera = other;
  events->ReplaceWhereObj = rig;
  auto* marker = rig->AddComponent<RaycastAndMoveSphere>();
  // 0x50 sets bits 4 and 6, a mask of two layers.
  marker->raycastLayers = 0x50; marker->sphereToMove = child; marker->verticalRotation = 3; marker->radius = 9;
  marker->count = 2;
  auto* fire = rig->AddComponent<ShootController>();
  fire->ShootFromPoint = child; fire->RayCastBallPoint = other; fire->RocketPrefab = rig; fire->TheCamera = child;
  fire->AimingPanel = other;
  auto* rocket = rig->AddComponent<RocketToDestination>();
  // Three different objects in the list make a lost or reordered entry visible.
  rocket->LookAtPoint = {1, 2, 3}; rocket->speed = 9; rocket->ExplosionFx = {child, other, rig};
  rocket->FollowCam = child; rocket->RocketSpawn = rig; rocket->ExtraR = other; rocket->ExtraL = child;
  rocket->CanBeSplit = false; rocket->ClusterBomb = rig; rocket->ClusterOnce = 1;
  auto* bomb = rig->AddComponent<ClusterBomb>();
  bomb->ExplodeFX = child; bomb->SmokeTrail = other; bomb->Speed = 12;
  rig->AddComponent<EffectLifetime>()->seconds = 4.5f;

  // Every call makes a fresh copy of the complete rig, so the checks do not depend on each other's
  // order. A new weapon component needs its values set above and its own call here.
  ExpectCopiedAlike<MoveCam>(*rig);
  ExpectCopiedAlike<AnimHideChopper>(*rig);
  ExpectCopiedAlike<RaycastAndMoveSphere>(*rig);
  ExpectCopiedAlike<ShootController>(*rig);
  ExpectCopiedAlike<RocketToDestination>(*rig);
  ExpectCopiedAlike<ClusterBomb>(*rig);
  ExpectCopiedAlike<EffectLifetime>(*rig);
}

}  // namespace
}  // namespace game
