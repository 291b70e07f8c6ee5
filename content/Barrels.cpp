/*
 * Assembles the template of a barrel from primitive meshes, a capsule collider, a TNT component
 * and a blast child. The blast is made in two steps, its look by BuildBlastLook and its force by
 * AddBlast, and is then handed to the TNT component as ExplodeFx.
 */
#include "content/Barrels.h"

#include "content/Effects.h"
#include "destruction/TNT.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace game::content {

using namespace platform;

GameObject* BuildBarrelTemplate(GameObject* crack) {
  GameObject* barrel = GameObject::CreateTemplate("Barrel");
  barrel->SetTag("TNT");
  barrel->AddComponent<MeshFilter>()->sharedMesh = primitives::Cylinder(0.6f, 1.5f, 12);
  barrel->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeMaterial("TntRed", {0.85f, 0.12f, 0.08f, 1.0f}));
  for (const float height : {0.3f, 1.2f}) {
    GameObject* band = GameObject::Create("Band", barrel->transform());
    // Each band is 0.1 tall and starts half of that below its height, so the lower one spans 0.25
    // to 0.35.
    band->transform()->SetLocalPosition({0.0f, height - 0.05f, 0.0f});
    band->AddComponent<MeshFilter>()->sharedMesh = primitives::Cylinder(0.62f, 0.1f, 12);
    band->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeMaterial("TntBand", {0.95f, 0.85f, 0.2f, 1.0f}));
  }
  auto* body = barrel->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  body->SetMass(4.0f);  // the lighting impulse of 10 hops it up at 2.5 m/s
  auto* collider = barrel->AddComponent<CapsuleCollider>();
  // Half the height of 1.5, so the capsule runs from the barrel's foot to its top.
  collider->SetCenter({0.0f, 0.75f, 0.0f});
  collider->SetRadius(0.6f);
  collider->SetHeight(1.5f);
  auto* tnt = barrel->AddComponent<TNT>();
  GameObject* blast = BuildBlastLook(barrel, "BarrelBlast", 0.8f, 300);
  blast->transform()->SetLocalPosition({0.0f, 0.75f, 0.0f});
  AddBlast(blast, crack, 0.8f, /*isTNT=*/true, kBarrelBlastRadius);
  tnt->ExplodeFx = blast;
  return barrel;
}

}  // namespace game::content
