/*
 * Fixes the default values of the option records and tests the two with behaviour: the tag filter
 * and the fracture callbacks. The defaults are read from freshly built records, so changing one in
 * a header fails here. The callback test registers listeners that write to a shared list, which
 * then shows who was called and in what order.
 */
#include "fracture/FractureOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fracture/CallbackOptions.h"
#include "fracture/PrefractureOptions.h"
#include "fracture/RefractureOptions.h"
#include "fracture/SliceOptions.h"
#include "fracture/TriggerOptions.h"

namespace fracture {
namespace {

TEST(FractureOptionsTest, NewRecordsHoldTheirDefaults) {
  const TriggerOptions trigger;
  EXPECT_EQ(trigger.triggerType, TriggerType::Collision);
  EXPECT_EQ(trigger.minimumCollisionForce, 0.0f);
  EXPECT_FALSE(trigger.filterCollisionsByTag);
  EXPECT_TRUE(trigger.triggerAllowedTags.empty());

  const FractureOptions fracture;
  EXPECT_EQ(fracture.fragmentCount, 10);
  EXPECT_TRUE(fracture.xAxis && fracture.yAxis && fracture.zAxis);
  EXPECT_FALSE(fracture.detectFloatingFragments);
  EXPECT_FALSE(fracture.asynchronous);
  EXPECT_EQ(fracture.insideMaterial, nullptr);
  EXPECT_EQ(fracture.textureScale, platform::Vector2(1, 1));
  EXPECT_EQ(fracture.textureOffset, platform::Vector2(0, 0));

  const RefractureOptions refracture;
  EXPECT_FALSE(refracture.enableRefracturing);
  EXPECT_EQ(refracture.maxRefractureCount, 1);
  EXPECT_FALSE(refracture.invokeCallbacks);

  const PrefractureOptions prefracture;
  EXPECT_TRUE(prefracture.unfreezeAll);
  EXPECT_FALSE(prefracture.saveFragmentsToDisk);
  EXPECT_EQ(prefracture.saveLocation, "");

  const SliceOptions slice;
  EXPECT_FALSE(slice.enableReslicing);
  EXPECT_EQ(slice.maxResliceCount, 1);
  EXPECT_FALSE(slice.detectFloatingFragments);
  EXPECT_EQ(slice.insideMaterial, nullptr);
  EXPECT_EQ(slice.textureScale, platform::Vector2(1, 1));
  EXPECT_EQ(slice.textureOffset, platform::Vector2(0, 0));
  EXPECT_FALSE(slice.invokeCallbacks);

  // The numbers themselves are checked, so reordering the enumerators fails even where the names
  // still compile.
  EXPECT_EQ(static_cast<int>(TriggerType::Trigger), 1);
  EXPECT_EQ(static_cast<int>(TriggerType::Keyboard), 2);
}

TEST(FractureOptionsTest, TagsAreAllowedByExactMatchOnly) {
  TriggerOptions options;
  options.triggerAllowedTags = {"Enemy", "Fragment"};
  struct Case {
    const char* tag;
    bool allowed;
  };
  // The refused tags differ from an allowed one by case, by a trailing space or by being only a
  // prefix, so neither trimming nor partial matching may creep in.
  for (const Case& c : {Case{"Enemy", true}, Case{"Fragment", true}, Case{"enemy", false},
                        Case{"Enemy ", false}, Case{"", false}, Case{"Frag", false}}) {
    EXPECT_EQ(options.IsTagAllowed(c.tag), c.allowed) << '"' << c.tag << '"';
  }
  // An empty list allows no tag; it does not mean that every tag is allowed.
  EXPECT_FALSE(TriggerOptions().IsTagAllowed("Enemy"));
}

TEST(FractureOptionsTest, CallOnFracturePassesTheValuesToEveryListenerInOrder) {
  CallbackOptions callbacks;
  callbacks.CallOnFracture(nullptr, nullptr, {1, 2, 3});  // no listener: nothing happens
  std::vector<std::string> calls;
  // Made-up addresses that are only compared and point to no object, so neither the listeners nor
  // CallOnFracture may dereference them.
  const auto instigator = reinterpret_cast<platform::Collider*>(0x10);
  const auto fractured = reinterpret_cast<platform::GameObject*>(0x20);
  for (const char* name : {"first", "second"}) {
    // The list is captured by reference so that both listeners add to the same one. The name is
    // captured by value, because the loop variable is gone when the listener runs.
    callbacks.onFracture.emplace_back([&calls, name, instigator, fractured](
                                          platform::Collider* c, platform::GameObject* o,
                                          const platform::Vector3& point) {
      EXPECT_EQ(c, instigator);
      EXPECT_EQ(o, fractured);
      EXPECT_EQ(point, platform::Vector3(1, 2, 3));
      calls.emplace_back(name);
    });
  }
  callbacks.onFracture.emplace_back();  // an empty slot is skipped
  callbacks.CallOnFracture(instigator, fractured, {1, 2, 3});
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace fracture
