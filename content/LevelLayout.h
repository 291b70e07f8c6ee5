#pragma once
// The template of one stage: a root object whose LevelLayout builds the stage's content from its
// layout file's layout when a copy of it wakes (the scene instantiates only the stage being
// played, so a level load builds one town, not 42). Soldiers, tanks, barrels and rocks are
// copies of the scene's templates it refers to.

#include <memory>
#include <string>

#include "content/LayoutFile.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace game::content {

class LevelLayout : public platform::Behaviour {
 public:
  std::string layoutFile;                   ///< the file it was read from, for the inspector
  std::shared_ptr<const LayoutData> layout;   ///< shared by the template and its copies
  platform::Ref<platform::GameObject> soldierTemplate;
  platform::Ref<platform::GameObject> barrelTemplate;
  platform::Ref<platform::GameObject> tankTemplate;
  platform::Ref<platform::GameObject> rockTemplate;

  void Awake() override;
  void Visit(platform::Visitor& v) override {
    v.Field("layoutFile", layoutFile);
    v.Field("layout", layout);
    v.Field("soldierTemplate", soldierTemplate);
    v.Field("barrelTemplate", barrelTemplate);
    v.Field("tankTemplate", tankTemplate);
    v.Field("rockTemplate", rockTemplate);
  }
};

}  // namespace game::content
