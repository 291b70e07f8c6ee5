#pragma once
// Scene-test helpers for the fracture components: a fracturable object in one line, a fragment
// template, and readers of what the fragmenter made.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/fracture/FractureTestMeshes.h"

namespace fracture::testing {

class FractureSceneTest : public platform::testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    platform::Random::InitState(1234);
  }

  /// An object with a mesh holder showing `mesh`, a renderer, a box collider and a body of
  /// `mass`, kinematic so it stays where it is put.
  platform::GameObject* Source(const platform::Mesh& mesh, float mass = 80.0f,
                               std::string_view name = "Statue") {
    platform::GameObject* object = Make(name);
    object->AddComponent<platform::MeshFilter>()->sharedMesh = std::make_shared<platform::Mesh>(mesh);
    object->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(surface_);
    object->AddComponent<platform::BoxCollider>()->SetSize(mesh.GetBounds().size() + platform::Vector3(1e-3f));
    auto* body = object->AddComponent<platform::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetMass(mass);
    return object;
  }
  /// A 2 x 2 x 2 box centred on the origin.
  static platform::Mesh Cube() { return Box(platform::Vector3(-1.0f), platform::Vector3(1.0f)); }
  /// Two unit boxes 3 apart along x, as one mesh.
  static platform::Mesh TwoBoxes() {
    MeshBuilder builder;
    builder.AddBox(platform::Vector3(-2.0f, -0.5f, -0.5f), platform::Vector3(-1.0f, 0.5f, 0.5f));
    builder.AddBox(platform::Vector3(1.0f, -0.5f, -0.5f), platform::Vector3(2.0f, 0.5f, 0.5f));
    return builder.Build();
  }

  /// A template the fragmenter accepts: mesh holder, renderer, mesh collider, body.
  platform::GameObject* Template() {
    platform::GameObject* t = platform::GameObject::CreateTemplate("Fragment");
    t->AddComponent<platform::MeshFilter>();
    t->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(surface_);
    platform::PhysicMaterial material;
    material.bounciness = 0.25f;
    t->AddComponent<platform::MeshCollider>()->SetSharedMaterial(material);
    t->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
    return t;
  }

  static const platform::Mesh& MeshOf(const platform::GameObject* object) {
    return *object->GetComponent<platform::MeshFilter>()->sharedMesh;
  }
  static float MassOf(const platform::GameObject* object) {
    return object->GetComponent<platform::Rigidbody>()->mass();
  }
  static std::vector<platform::GameObject*> Children(const platform::GameObject* parent) {
    std::vector<platform::GameObject*> out;
    for (platform::Transform* child : parent->transform()->children()) out.push_back(child->gameObject());
    return out;
  }
  static std::vector<std::string> Names(const std::vector<platform::GameObject*>& objects) {
    std::vector<std::string> names;
    for (const platform::GameObject* o : objects) names.push_back(o->name());
    return names;
  }
  /// Positions, in order: equal lists mean the same mesh for these tests.
  static std::vector<platform::Vector3> Positions(const platform::Mesh& mesh) { return mesh.GetVertices(); }

  platform::MaterialRef surface_ = platform::MakeMaterial("Stone", platform::Vector4(0.7f, 0.7f, 0.7f, 1.0f));
  platform::MaterialRef inside_ = platform::MakeMaterial("Inside", platform::Vector4(0.8f, 0.3f, 0.2f, 1.0f));
};

}  // namespace fracture::testing
