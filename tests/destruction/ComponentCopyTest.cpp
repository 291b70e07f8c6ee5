// Every field of the destruction and tank components survives Instantiate: a field forgotten in
// Visit would silently reset in every building, soldier, barrel and tank copy.

#include <sstream>
#include <typeinfo>

#include "destruction/DecalFade.h"
#include "destruction/DropChild.h"
#include "enemies/TankRocket.h"
#include "tests/destruction/DestructionTest.h"

namespace game {
namespace {

using platform::FieldKind;
using platform::FieldView;
using platform::GameObject;
using platform::MaterialRef;

// Writes every visited field as text; references by the name of what they point at.
class FieldDump : public platform::Visitor {
 public:
  // The text of the visited fields, one "name=value " after another, compared as a whole.
  std::ostringstream out;
  int fields = 0;

 protected:
  // Names are written instead of addresses because a reference inside the template points at a
  // different object in the copy, and comparing addresses would report that correct remapping as a
  // difference.
  static std::string Target(const platform::RefBase& ref) {
    platform::Object* object = ref.GetObject();
    if (object == nullptr) return "none";
    if (auto* go = dynamic_cast<GameObject*>(object)) return go->name();
    // The type is added to the name so that two components on one object, such as a rigid body and
    // a collider on "Child", give different text.
    if (auto* component = dynamic_cast<platform::Component*>(object)) return component->name() + "." + component->TypeName();
    return "?";
  }
  static std::string Material(const MaterialRef& material) { return material ? material->name : "none"; }
  void OnField(std::string_view name, const FieldView& f) override {
    // Counted before the switch, so a field of a kind that cannot be dumped still counts.
    ++fields;
    out << name << "=";
    switch (f.kind) {
      case FieldKind::Bool: out << f.As<bool>(); break;
      case FieldKind::Int: out << f.As<int>(); break;
      case FieldKind::Float: out << f.As<float>(); break;
      case FieldKind::String: out << f.As<std::string>(); break;
      case FieldKind::Ref: out << Target(f.As<platform::RefBase>()); break;
      case FieldKind::RefList:
        // Each entry ends in ";", which keeps the length and order of the list visible: {child,
        // other} becomes "Child;Other;", and an empty entry becomes "none;".
        for (size_t i = 0; i < f.list->size(f.data); ++i) out << Target(f.list->at(f.data, i)) << ";";
        break;
      case FieldKind::Other:
        // The kind Other covers several types, so the stored type has to be compared before As<>
        // reads the data as that type.
        if (*f.type == typeid(MaterialRef)) {
          out << Material(f.As<MaterialRef>());
        } else if (*f.type == typeid(std::vector<MaterialRef>)) {
          for (const MaterialRef& m : f.As<std::vector<MaterialRef>>()) out << Material(m) << ";";
        } else if (*f.type == typeid(std::vector<std::string>)) {
          for (const std::string& s : f.As<std::vector<std::string>>()) out << s << ";";
        } else {
          // Without this failure a field of a new type would print as blank for both objects, and
          // a lost value would pass as equal.
          ADD_FAILURE() << "no dump for field " << name;
        }
        break;
      default: ADD_FAILURE() << "no dump for field " << name; break;
    }
    out << " ";
  }
};

// `fields`: how many fields the component has (its full list, so one left out of Visit shows).
template <class T>
void ExpectCopiedAlike(GameObject& original, GameObject& copy, int fields) {
  // Two checks work together. The texts show a visited field whose value was lost, but a field
  // left out of Visit is missing from both texts and they still match; only the count reveals it.
  // Both objects must have a T, as the result of GetComponent is used unchecked. When a component
  // gains a field, set it in the test below and raise its count.
  FieldDump before, after;
  original.GetComponent<T>()->Visit(before);
  copy.GetComponent<T>()->Visit(after);
  EXPECT_EQ(before.out.str(), after.out.str()) << typeid(T).name();
  EXPECT_EQ(before.fields, fields) << typeid(T).name();
}

class ComponentCopyTest : public testing::DestructionTest {};

TEST_F(ComponentCopyTest, EveryVisitedFieldIsCopied) {
  GameObject* root = GameObject::CreateTemplate("Root");
  GameObject* child = GameObject::Create("Child", root->transform());
  GameObject* other = GameObject::Create("Other", root->transform());
  auto material = [](const char* name) { return platform::MakeMaterial(name, {1, 1, 1, 1}); };

  auto* blast = root->AddComponent<ExplosionForce>();
  // Fields get marked values here and below, since a field left at its default would look the same
  // whether copied or reset.
  blast->radius = 3; blast->power = 5; blast->tagName = "Rubble"; blast->FloorCrackFx = child; blast->isTNT = true;
  auto* tnt = root->AddComponent<TNT>();
  tnt->ExplodeFx = child; tnt->Exploding = 1;
  auto* building = root->AddComponent<AddToFracture>();
  building->CollapseOnce = 1; building->fragments = {child, other}; building->randomMat = {material("A"), material("B")};
  root->AddComponent<HitBlock>()->StartedOnce = 1;
  root->AddComponent<DropChild>()->TheChildren = {other, child};
  auto* ragdoll = root->AddComponent<RagdollController>();
  // The bone names are all different, so a copy that mixed up two of them would not match. Eleven
  // names plus two lists of components, the part names, the hit flag, the gun and the coin make
  // the 17 expected below.
  ragdoll->HipsName = "h"; ragdoll->LeftUpperLegName = "lu"; ragdoll->LeftLegName = "ll"; ragdoll->RightUpperLegName = "ru";
  ragdoll->RightLegName = "rl"; ragdoll->SpineName = "s"; ragdoll->LeftArmName = "la"; ragdoll->LeftForearmName = "lf";
  ragdoll->HeadName = "hd"; ragdoll->RightArmName = "ra"; ragdoll->RightForearmName = "rf";
  ragdoll->RagBodies = {child->AddComponent<platform::Rigidbody>()};
  ragdoll->RagColliders = {child->AddComponent<platform::BoxCollider>()};
  ragdoll->BodyPartNames = {"x", "y"}; ragdoll->alreadyReportedHit = 1; ragdoll->Gun = other; ragdoll->WinCoin = coin;
  auto* fade = root->AddComponent<SwitchMaterialDravo>();
  fade->newMaterial1 = material("1"); fade->newMaterial2 = material("2"); fade->newMaterialA = material("A");
  fade->GunMaterial = material("G");
  fade->skinnedMeshRenderer = child->AddComponent<platform::SkinnedMeshRenderer>();
  fade->skinnedMeshRendererA = other->AddComponent<platform::SkinnedMeshRenderer>();
  fade->TheGun = other;
  // The three gun renderers sit on three objects, child, other and root, because the dump tells
  // components of one type apart only by the name of their object.
  fade->GunPart1 = child->AddComponent<platform::MeshRenderer>();
  fade->GunPart2 = other->AddComponent<platform::MeshRenderer>();
  fade->GunPart3 = root->AddComponent<platform::MeshRenderer>();
  auto* tank = root->AddComponent<TankShootAtPlayer>();
  tank->ShootFrom = child; tank->TankRocket = other; tank->DeadTank = root; tank->WinCoin = coin;
  root->AddComponent<TankRocket>()->speed = 33;
  auto* decal = root->AddComponent<DecalFade>();
  decal->holdSeconds = 2; decal->fadeSeconds = 7;

  root->SetActive(false);  // a copy that wakes would act on its fields
  GameObject* copy = platform::Instantiate(*root);
  ExpectCopiedAlike<ExplosionForce>(*root, *copy, 5);
  ExpectCopiedAlike<TNT>(*root, *copy, 2);
  ExpectCopiedAlike<AddToFracture>(*root, *copy, 3);
  ExpectCopiedAlike<HitBlock>(*root, *copy, 1);
  ExpectCopiedAlike<DropChild>(*root, *copy, 1);
  ExpectCopiedAlike<RagdollController>(*root, *copy, 17);
  ExpectCopiedAlike<SwitchMaterialDravo>(*root, *copy, 10);
  ExpectCopiedAlike<TankShootAtPlayer>(*root, *copy, 4);
  ExpectCopiedAlike<TankRocket>(*root, *copy, 1);
  ExpectCopiedAlike<DecalFade>(*root, *copy, 2);
  // References inside the template point into the copy.
  EXPECT_EQ(copy->GetComponent<TNT>()->ExplodeFx->transform()->parent(), copy->transform());
  // The dump cannot tell whether a reference leads to the template's child or to the copy's, as
  // both have the same name. Comparing the parent with the copy's own transform settles it.
  EXPECT_EQ(copy->GetComponent<SwitchMaterialDravo>()->skinnedMeshRenderer->transform()->parent(), copy->transform());
  EXPECT_EQ(copy->GetComponent<RagdollController>()->WinCoin.Get(), coin) << "outside references stay";
}

}  // namespace
}  // namespace game
