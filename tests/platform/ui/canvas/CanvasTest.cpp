/*
 * Tests the user interface from the arithmetic of rectangles up to a click heard as sound. The
 * first tests call the layout functions with fixed numbers. The fixtures then build a scene with
 * one canvas, set the screen size by hand, and either run the layout directly or play scripted
 * input frame by frame. Element sizes are in reference units but pointer positions are in pixels,
 * so the 540 x 960 window of the pointer tests halves the numbers of the 1080 x 1920 reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "platform/audio/AudioDevice.h"
#include "platform/core/testing/SceneTest.h"
#include "platform/core/testing/TempFolder.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"

namespace platform {
namespace {

TEST(UiRectTest, ResolveRectPlacesPivotAtTheAnchorAndStretchesBetweenAnchors) {
  const UiRect parent{{0, 0}, {1000, 2000}};
  // The anchor is the parent's corner (1000, 2000), and the inset moves the pivot to (980, 1970).
  // With a pivot of (1, 1) that point is the rect's max, and the size of 200 x 100 puts min at
  // (780, 1870).
  const UiRect pinned = ResolveRect(parent, {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100});
  EXPECT_EQ(pinned.max, Vector2(980, 1970));
  EXPECT_EQ(pinned.min, Vector2(780, 1870));
  // The anchors span 1000 x 1000 of the parent. A size delta is added to that span, so -40 gives
  // 960 x 960 around the centre (500, 500), from 20 to 980 on both axes.
  const UiRect stretched = ResolveRect(parent, {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
  EXPECT_EQ(stretched.min, Vector2(20, 20));
  EXPECT_EQ(stretched.max, Vector2(980, 980));
  const UiRect centred = ResolveRect(parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {100, 50});
  EXPECT_EQ(centred.center(), Vector2(510, 1000));
}

TEST(UiRectTest, CanvasScaleFollowsTheWindowAgainstTheReference) {
  const Vector2 reference(1080, 1920);
  EXPECT_FLOAT_EQ(CanvasScaleFactor({540, 960}, reference, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(CanvasScaleFactor({1080, 1920}, reference, 0.5f), 1.0f);
  // The window is twice as wide as the reference and equally high, so the two ratios are 2 and 1.
  // A weight of 0 takes the first and 1 the second; 0.5 gives their geometric mean, the root of 2
  // or about 1.414, and not the average of 1.5.
  EXPECT_FLOAT_EQ(CanvasScaleFactor({2160, 1920}, reference, 0.0f), 2.0f) << "match width";
  EXPECT_FLOAT_EQ(CanvasScaleFactor({2160, 1920}, reference, 1.0f), 1.0f) << "match height";
  EXPECT_NEAR(CanvasScaleFactor({2160, 1920}, reference, 0.5f), std::sqrt(2.0f), 1e-5f);
  EXPECT_FLOAT_EQ(CanvasScaleFactor({0, 960}, reference, 0.5f), 1.0f) << "a zero window keeps 1";
}

class CanvasTest : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Input state is static and would carry over from one test to the next, so it is cleared on
    // both sides.
    Input::ResetStatics();
    Engine::AddService<UiSystem>();
    canvas_ = Make("Canvas")->AddComponent<Canvas>();
  }
  void TearDown() override {
    Input::ResetStatics();
    SceneTest::TearDown();
  }

  // Without a parent the element goes directly under the canvas. Anchor places the pivot on the
  // same point as the anchors: with {1, 1} an inset of -40 keeps the element's own top right
  // corner 40 units inside its parent's.
  GameObject* Element(std::string_view name, const Vector2& anchor, const Vector2& inset,
                      const Vector2& size, GameObject* parent = nullptr) {
    GameObject* object = Make(name, parent != nullptr ? parent : canvas_->gameObject());
    auto* rect = object->AddComponent<RectTransform>();
    rect->Anchor(anchor);
    rect->anchoredPosition = inset;
    rect->sizeDelta = size;
    return object;
  }

  // One frame with `frame` as the input the event system sees.
  void StepWith(ScriptedInputSource& script) {
    // The script moves on by one frame before the scene steps, so the step sees the new pointer
    // state and not that of the frame before.
    Input::Update(script);
    Step();
  }

  Canvas* canvas_ = nullptr;
};

TEST_F(CanvasTest, ACornerLabelKeepsItsCornerAtPhoneAndReferenceSizes) {
  GameObject* label = Element("Cash", {1, 1}, {-40, -40}, {300, 80});
  label->AddComponent<TextLabel>()->text = "0";
  const struct {
    int width, height;
  } sizes[] = {{540, 960}, {1080, 1920}};
  for (const auto& size : sizes) {
    Screen::width = size.width;
    Screen::height = size.height;
    UiLayout::Update();
    const UiRect pixels = label->GetComponent<RectTransform>()->screenRect();
    // Both sizes have the shape of the reference, so the width ratio is the whole scale. At 540 x
    // 960 it is 0.5: the margin of 40 becomes 20 pixels, the right edge lies at 520 and the label
    // is 150 pixels wide.
    const float scale = static_cast<float>(size.width) / 1080.0f;
    EXPECT_NEAR(pixels.max.x, size.width - 40 * scale, 1e-3f) << size.width;
    EXPECT_NEAR(pixels.max.y, size.height - 40 * scale, 1e-3f) << size.width;
    EXPECT_NEAR(pixels.size().x, 300 * scale, 1e-3f) << size.width;
  }
}

// Expand keeps the whole reference rect inside any window: a landscape window of a portrait
// layout gets room at the sides instead of cutting off the top and bottom rows.
TEST_F(CanvasTest, ExpandFitsTheWholeReferenceRectInPortraitAndLandscapeWindows) {
  canvas_->scaleMode = CanvasScaleMode::Expand;
  // Expand uses the smaller of the two ratios. For 1280 x 720 they are 1.185 and 0.375, so the
  // canvas measures about 3413 x 1920 units; for 1080 x 2400 they are 1 and 1.25, which gives 1080
  // x 2400.
  const struct {
    int width, height;
    float scale;
  } sizes[] = {{540, 960, 0.5f}, {1080, 1920, 1.0f}, {1280, 720, 0.375f}, {1080, 2400, 1.0f}};
  for (const auto& size : sizes) {
    Screen::width = size.width;
    Screen::height = size.height;
    // No layout pass runs in this loop, so the scale and the canvas rect must follow the screen
    // size as it stands at the call.
    EXPECT_FLOAT_EQ(canvas_->scaleFactor(), size.scale) << size.width << "x" << size.height;
    const UiRect whole = canvas_->canvasRect();
    EXPECT_GE(whole.size().x, 1080.0f - 1e-3f) << size.width;
    EXPECT_GE(whole.size().y, 1920.0f - 1e-3f) << size.width;
  }
}

TEST_F(CanvasTest, ChildrenAreLaidOutInsideTheirParentAndInactiveOnesAreSkipped) {
  Screen::width = 1080;
  Screen::height = 1920;
  GameObject* panel = Element("Panel", {0, 0}, {100, 100}, {400, 400});
  GameObject* child = Element("Child", {1, 1}, {0, 0}, {50, 50}, panel);
  GameObject* hidden = Element("Hidden", {0.5f, 0.5f}, {0, 0}, {50, 50}, panel);
  // An image would normally be a drawn element, so it is the inactive state that must keep this
  // object out of the list.
  hidden->AddComponent<Image>();
  hidden->SetActive(false);
  UiLayout::Update();
  // The panel runs from (100, 100) to (500, 500), and the child sits in its top right corner. Laid
  // out against the canvas instead, the child would end at (1080, 1920).
  EXPECT_EQ(child->GetComponent<RectTransform>()->rect().max, Vector2(500, 500));
  for (const UiElement& element : UiLayout::Elements()) EXPECT_NE(element.object, hidden);
}

class PointerTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    Screen::width = 540;
    Screen::height = 960;
    // A 200 x 100 reference-unit button centred at (540, 960) reference = (270, 480) pixels.
    buttonObject_ = Element("Start", {0.5f, 0.5f}, {0, 0}, {200, 100});
    buttonObject_->AddComponent<Image>();
    button_ = buttonObject_->AddComponent<Button>();
    button_->onClick = [this] { ++clicks_; };
    // The caption covers the same rect as the button, so presses in these tests land on it as
    // well. The button has to react in spite of its child.
    Element("Caption", {0.5f, 0.5f}, {0, 0}, {200, 100}, buttonObject_)->AddComponent<TextLabel>()->text = "GO";
  }

  GameObject* buttonObject_ = nullptr;
  Button* button_ = nullptr;
  int clicks_ = 0;
};

TEST_F(PointerTest, APressOnTheButtonIsOverUiAndOneBesideItIsNot) {
  ScriptedInputSource script;
  script.Press({270, 480});
  StepWith(script);
  EXPECT_TRUE(EventSystem::IsPointerOverUI());
  EXPECT_TRUE(EventSystem::IsPressed(button_));
  // Each call on the script adds a frame, so two steps are needed: one for the release and one for
  // the new press. The button reaches from y = 455 to 505, far from the press at 300.
  script.Release().Press({270, 300});
  StepWith(script);
  StepWith(script);
  EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

TEST_F(PointerTest, AReleaseOnTheButtonClicksOnceAndItsBoundOperationRuns) {
  auto* target = Make("Target")->AddComponent<Button>();  // any component with an operation
  int targetClicks = 0;
  target->onClick = [&targetClicks] { ++targetClicks; };
  button_->Bind(target, "Click");
  ScriptedInputSource script;
  // Both points lie inside the button, which covers x 220 to 320 and y 455 to 505, so a small drag
  // still counts as a click. The script has 1 + 1 + 1 + 3 = 6 frames, and the idle ones would show
  // a click that repeats.
  script.Press({260, 470}).Move({280, 490}).Release().Idle(3);
  for (int i = 0; i < 6; ++i) StepWith(script);
  EXPECT_EQ(clicks_, 1);
  EXPECT_EQ(targetClicks, 1) << "the operation bound by name ran once";
}

TEST_F(PointerTest, ReleasesThatDoNotCompleteAPressOnTheButtonCallNothing) {
  const struct {
    const char* what;
    Vector2 press, release;
    bool interactable;
  } cases[] = {
      {"pressed on it, released beside it", {270, 480}, {50, 50}, true},
      {"pressed beside it, released on it", {50, 50}, {270, 480}, true},
      {"not interactable", {270, 480}, {270, 480}, false},
  };
  for (const auto& c : cases) {
    clicks_ = 0;
    button_->interactable = c.interactable;
    ScriptedInputSource script;
    script.Press(c.press).Move(c.release).Release().Idle();
    for (int i = 0; i < 4; ++i) StepWith(script);
    EXPECT_EQ(clicks_, 0) << c.what;
  }
  // Depends on the order of the table: the last case leaves the button uninteractable with the
  // pointer on it at (270, 480).
  EXPECT_TRUE(EventSystem::IsPointerOverUI()) << "an uninteractable button still covers the pointer";
}

TEST_F(PointerTest, AHiddenButtonNeitherBlocksNorClicks) {
  // The caption is a child and goes inactive with the button, so nothing is left to hit at this
  // spot.
  buttonObject_->SetActive(false);
  ScriptedInputSource script;
  script.Tap({270, 480});
  StepWith(script);
  EXPECT_FALSE(EventSystem::IsPointerOverUI());
  EXPECT_EQ(clicks_, 0);
}

// What SDL's "disk" audio driver wrote while one press and release was played on the button.
std::vector<float> HeardDuringATap(const std::function<void()>& tap) {
  const testing::TempFolder folder("ui-click");
  const std::string path = folder.File("ui_click.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  {
    // The inner scope ends the device before the file is read, so the recording is no longer being
    // written.
    AudioDevice device;
    std::string error;
    EXPECT_TRUE(device.Open(error)) << error;
    tap();
    // Sound is written in real time apart from this thread, so the tick needs a moment to reach
    // the file before the device closes.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
  }
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The division drops an incomplete sample at the end, and the copy avoids reading floats from a
  // char buffer that may not be aligned for them.
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

TEST_F(PointerTest, AClickIsHeardAndAPressOnAnUninteractableButtonIsSilent) {
  for (const bool interactable : {true, false}) {
    button_->interactable = interactable;
    ScriptedInputSource script;
    const std::vector<float> heard = HeardDuringATap([&] {
      script.Press({270, 480}).Release();
      StepWith(script);
      StepWith(script);
    });
    // Silence is recorded as samples of zero. An empty file would mean that nothing was recorded,
    // and its peak of 0 would wrongly pass the silent case.
    ASSERT_FALSE(heard.empty());
    float peak = 0.0f;
    for (float sample : heard) peak = std::max(peak, std::abs(sample));
    if (interactable)
      EXPECT_GT(peak, 0.1f) << "the click tick";
    else
      EXPECT_EQ(peak, 0.0f) << "nothing is heard for a button that cannot be pressed";
  }
}

}  // namespace
}  // namespace platform
