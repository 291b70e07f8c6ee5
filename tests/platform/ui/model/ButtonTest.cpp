// The button's binding: an operation called by name through the reflection, or a callable.

#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/testing/SceneTest.h"

namespace platform {
namespace {

// Checks when a click reaches its target, through a named operation or a callable. Counter
// publishes its increment as "Press" through Visit, which lets Bind find it by name. The fixture
// keeps counter and button on separate objects, so a test can switch off, destroy or copy one
// without the other.
class Counter : public Component {
 public:
  int presses = 0;
  void Visit(Visitor& v) override { v.Operation("Press", [this] { ++presses; }); }
};

class ButtonTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    counter_ = Make("Target")->AddComponent<Counter>();
    button_ = Make("Button")->AddComponent<Button>();
  }
  Counter* counter_ = nullptr;
  Button* button_ = nullptr;
};

TEST_F(ButtonTest, ClickCallsTheBoundOperationOnce) {
  button_->Bind(counter_, "Press");
  EXPECT_TRUE(button_->Click());
  EXPECT_EQ(counter_->presses, 1);
}

TEST_F(ButtonTest, ClickCallsTheCallable) {
  int calls = 0;
  button_->onClick = [&calls] { ++calls; };
  EXPECT_TRUE(button_->Click());
  EXPECT_EQ(calls, 1);
}

TEST_F(ButtonTest, NothingIsCalledWhenTheButtonCannotBePressed) {
  button_->Bind(counter_, "Press");
  int calls = 0;
  button_->onClick = [&calls] { ++calls; };
  // The two conditions are tried one at a time, with interactable restored in between, so each has
  // to block the click by itself.
  button_->interactable = false;
  EXPECT_FALSE(button_->Click());
  button_->interactable = true;
  button_->gameObject()->SetActive(false);
  EXPECT_FALSE(button_->Click());
  EXPECT_EQ(counter_->presses, 0);
  EXPECT_EQ(calls, 0);
}

TEST_F(ButtonTest, UnknownOperationOrDestroyedTargetCallsNothing) {
  button_->Bind(counter_, "NoSuchOperation");
  EXPECT_FALSE(button_->Click());
  button_->Bind(counter_, "Press");
  // counter_ is a raw pointer to a destroyed component from here on, so only Click's result is
  // checked.
  DestroyImmediate(counter_->gameObject());
  EXPECT_FALSE(button_->Click());
}

TEST_F(ButtonTest, InstantiatedButtonKeepsItsBindingToAnOutsideTarget) {
  button_->Bind(counter_, "Press");
  Button* copy = Instantiate(*button_);
  ASSERT_NE(copy, button_);
  // Only the copy is clicked: the one press on the original counter shows that the copied binding
  // still leads outside the copied object.
  EXPECT_TRUE(copy->Click());
  EXPECT_EQ(counter_->presses, 1);
}

}  // namespace
}  // namespace platform
