// The developer inspector of UiOverlay (F1): the scene tree with active flags, the fields of the
// selected object's components as their Visit lists them, the time scale and the frame time.
#include <imgui.h>

#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/InspectorPanels.h"
#include "platform/ui/UiOverlay.h"

namespace platform {

namespace {

// Set by a click in TreeNode and read by DrawInspector, which lists the components of this object;
// nothing is selected at first, and the window then ends after the tree.
Ref<GameObject> selected;

// The list is a function-local static so that it exists on first use: a registration from another
// file's static initialiser would otherwise depend on initialisation order.
std::vector<std::pair<std::type_index, InspectorPanel>>& Panels() {
  static std::vector<std::pair<std::type_index, InspectorPanel>> panels;
  return panels;
}

// Edits the fields of one component (or nested struct) in place.
class FieldEditor final : public Visitor {
 public:
  // Set when a widget edited a value, nested structs included, since they are visited with this
  // same editor; DrawInspector reads it after the visit to decide on OnValidate.
  bool changed = false;

 protected:
  // The widgets write straight through the reference into the component's memory. `|=` does not
  // short-circuit, so a widget is still drawn after an earlier field has changed.
  void OnField(std::string_view name, const FieldView& field) override {
    const std::string label(name);
    switch (field.kind) {
      case FieldKind::Bool: changed |= ImGui::Checkbox(label.c_str(), &field.As<bool>()); break;
      case FieldKind::Int: changed |= ImGui::DragInt(label.c_str(), &field.As<int>()); break;
      case FieldKind::Float: changed |= ImGui::DragFloat(label.c_str(), &field.As<float>(), 0.05f); break;
      // The vector widgets take a pointer to the first float and write the ones after it, which
      // relies on x, y, z and w lying next to each other.
      case FieldKind::Vec2: changed |= ImGui::DragFloat2(label.c_str(), &field.As<Vector2>().x, 0.05f); break;
      case FieldKind::Vec3: changed |= ImGui::DragFloat3(label.c_str(), &field.As<Vector3>().x, 0.05f); break;
      case FieldKind::Vec4: changed |= ImGui::ColorEdit4(label.c_str(), &field.As<Vector4>().x); break;
      case FieldKind::String: ImGui::Text("%s: \"%s\"", label.c_str(), field.As<std::string>().c_str()); break;
      case FieldKind::Ref: {
        // A reference is shown but not edited: the target may be a game object, a component (shown
        // with its type in brackets) or null, which fails both casts and reads "None".
        Object* target = static_cast<RefBase*>(field.data)->GetObject();
        auto* object = dynamic_cast<GameObject*>(target);
        auto* component = dynamic_cast<Component*>(target);
        const std::string shown = object != nullptr ? object->name()
                                  : component != nullptr ? component->name() + " (" + component->TypeName() + ")"
                                                         : "None";
        ImGui::Text("%s: %s", label.c_str(), shown.c_str());
        break;
      }
      case FieldKind::RefList:
        ImGui::Text("%s: %zu entries", label.c_str(), field.list->size(field.data));
        break;
      case FieldKind::Struct:
        if (ImGui::TreeNode(label.c_str())) {
          field.visit(field.data, *this);
          ImGui::TreePop();
        }
        break;
      case FieldKind::StructList: {
        const StructListOps& ops = *field.structs;
        const std::size_t count = ops.size(field.data);
        // The label alone is the node's id and the count only its caption, so the node stays open
        // when the number of entries changes.
        if (ImGui::TreeNode(label.c_str(), "%s: %zu entries", label.c_str(), count)) {
          for (std::size_t i = 0; i < count; ++i) {
            // The entries share the id "entry" and may hold fields of equal names; the pushed
            // index keeps their widgets apart.
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::TreeNode("entry", "%zu", i)) {
              ops.visit(ops.at(field.data, i), *this);
              ImGui::TreePop();
            }
            ImGui::PopID();
          }
          ImGui::TreePop();
        }
        break;
      }
      default: ImGui::TextDisabled("%s", label.c_str()); break;
    }
  }
  // The operation runs at once, in the middle of the visit, and leaves `changed` alone, so a click
  // by itself does not lead to OnValidate.
  void OnOperation(std::string_view name, FunctionRef<void()> call) override {
    if (ImGui::SmallButton(std::string(name).c_str())) call();
  }
};

// Draws one row and recurses into the children while the row is open. The object's address is the
// id scope, so siblings of the same name do not share open state or checkbox.
void TreeNode(GameObject& object) {
  ImGui::PushID(&object);
  bool active = object.activeSelf();
  if (ImGui::Checkbox("##active", &active)) object.SetActive(active);
  ImGui::SameLine();
  const bool leaf = object.transform()->childCount() == 0;
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | (leaf ? ImGuiTreeNodeFlags_Leaf : 0);
  if (selected.Get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
  // With OpenOnArrow a click on the name selects without unfolding. IsItemClicked asks about the
  // last item drawn, so it has to come before the children. A leaf also reports open and needs its
  // TreePop.
  const bool open = ImGui::TreeNodeEx(object.name().c_str(), flags);
  if (ImGui::IsItemClicked()) selected = &object;
  if (open) {
    for (Transform* child : object.transform()->children()) TreeNode(*child->gameObject());
    ImGui::TreePop();
  }
  ImGui::PopID();
}

}  // namespace

void RegisterInspectorPanel(const std::type_info& type, InspectorPanel panel) {
  for (auto& entry : Panels()) {
    if (entry.first == std::type_index(type)) {
      entry.second = panel;
      return;
    }
  }
  Panels().emplace_back(std::type_index(type), panel);
}

// Compares exact types: a panel registered for a base class is not found for a class derived from
// it.
InspectorPanel FindInspectorPanel(const std::type_info& type) {
  for (const auto& entry : Panels())
    if (entry.first == std::type_index(type)) return entry.second;
  return nullptr;
}

void UiOverlay::DrawInspector() {
  ImGui::PushFont(inspectorFont_);
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(360, 520), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector (F1)")) {
    ImGui::Text("frame %.2f ms  (%lld)", Time::unscaledDeltaTime * 1000.0f,
                static_cast<long long>(Time::frameCount));
    ImGui::SliderFloat("time scale", &Time::timeScale, 0.0f, 2.0f);
    ImGui::Separator();
    const std::vector<GameObject*> roots = SceneManager::GetRootGameObjects(true);
    if (ImGui::BeginChild("tree", ImVec2(0, 200), true)) {
      for (GameObject* root : roots) TreeNode(*root);
    }
    // EndChild, like End below, is due even when its Begin returned false; only the contents may
    // be skipped.
    ImGui::EndChild();
    if (GameObject* object = selected.Get()) {
      ImGui::Text("%s  tag \"%s\"  layer %d", object->name().c_str(), object->tag().c_str(), object->layer());
      for (const auto& component : object->components()) {
        if (!ImGui::CollapsingHeader(component->TypeName().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
        ImGui::PushID(component.get());
        bool enabled = component->enabled();
        if (ImGui::Checkbox("enabled", &enabled)) component->SetEnabled(enabled);
        FieldEditor editor;
        component->Visit(editor);
        // Runs once after the whole visit, so the component sees the frame's edits together.
        if (editor.changed) component->OnValidate();
        // typeid of the dereferenced component gives its run-time type, which is what panels are
        // registered under.
        if (InspectorPanel panel = FindInspectorPanel(typeid(*component))) panel(*component);
        ImGui::PopID();
      }
    }
  }
  ImGui::End();
  ImGui::PopFont();
}

}  // namespace platform
