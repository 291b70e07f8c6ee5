/*
 * Checks that the game sees the same pointer and key state whichever source feeds it. SDL events
 * or scripted calls fill a source, Input::Update takes one frame from it, and the static queries
 * are then read. Because that state is static, it is reset around each test and between two runs
 * that are compared. The recording tests write frames as text, read them back and expect equality,
 * and check that bad text is refused with its place named.
 */
#include "platform/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/InputRecording.h"
#include "platform/input/ScriptedInputSource.h"
#include "platform/input/SdlInputSource.h"
#include "platform/core/testing/TempFolder.h"

namespace platform {
namespace {

constexpr int kWidth = 540, kHeight = 960;

// Coordinates are window pixels with y down, as SDL delivers them. A which of 0 stands for a real
// mouse; the touch test overwrites it with SDL_TOUCH_MOUSEID to mark a synthetic event.
SDL_Event MouseButton(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.which = 0;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event MouseMotion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.which = 0;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = scancode;
  return event;
}

// What a component would observe, frame by frame.
struct Observed {
  bool pressed, held, released;
  Vector2 position;
  float axisX, axisY;
  bool spacePressed, spaceHeld;
  // Compares floats exactly, so both sources have to arrive at the very same positions and axis
  // values, not just close ones.
  bool operator==(const Observed&) const = default;
};

// Call it after Input::Update, once per frame; it reads the static state that the update left
// behind.
Observed Observe() {
  return {Input::PointerPressed(), Input::PointerHeld(), Input::PointerReleased(),
          Input::PointerPosition(), Input::Axis(MouseAxis::X), Input::Axis(MouseAxis::Y),
          Input::KeyPressed(Key::Space), Input::KeyHeld(Key::Space)};
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::ResetStatics(); }
  void TearDown() override { Input::ResetStatics(); }
};

// One drag and one key press, fed once as SDL mouse events (screen y down) and once as a script
// (pixels y up): every frame must look the same to the game.
TEST_F(InputTest, ScriptedInputDrivesInputExactlyLikeTheMouse) {
  SdlInputSource mouse;
  mouse.SetWindowSize(kWidth, kHeight, kWidth, kHeight);
  // One inner list per frame. With a height of 960, y = 860 becomes 100 and y = 800 becomes 160,
  // the values the script uses. The third frame has two motions, which must add up to a single
  // movement; the empty last one shows that edges do not linger.
  const std::vector<std::vector<SDL_Event>> eventsPerFrame = {
      {MouseMotion(100, 860)},
      {MouseButton(SDL_MOUSEBUTTONDOWN, 100, 860)},
      {MouseMotion(120, 840), MouseMotion(140, 800)},
      {KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE)},
      {MouseButton(SDL_MOUSEBUTTONUP, 140, 800), KeyEvent(SDL_KEYUP, SDL_SCANCODE_SPACE)},
      {}};
  std::vector<Observed> fromMouse;
  for (const auto& events : eventsPerFrame) {
    for (const SDL_Event& event : events) mouse.HandleEvent(event);
    Input::Update(mouse);
    fromMouse.push_back(Observe());
  }

  // The second run has to start from the same blank state, or the last mouse position would leak
  // into its first movement.
  Input::ResetStatics();
  ScriptedInputSource script;
  // Each call queues one frame of its own, so these four line up with the first four event lists.
  script.Move({100, 100}).Press({100, 100}).Move({140, 160}).PressKey(Key::Space);
  // The mouse run lets go of button and key in the same frame. Separate script calls would spread
  // that over two, so the frame is filled in by hand.
  InputFrame releaseBoth;
  releaseBoth.pointerReleased = true;
  releaseBoth.pointerPosition = {140, 160};
  releaseBoth.keysReleased.set(static_cast<size_t>(Key::Space));
  script.Queue(releaseBoth).Idle();
  std::vector<Observed> fromScript;
  for (size_t i = 0; i < eventsPerFrame.size(); ++i) {
    Input::Update(script);
    fromScript.push_back(Observe());
  }

  ASSERT_EQ(fromMouse.size(), fromScript.size());
  for (size_t i = 0; i < fromMouse.size(); ++i) EXPECT_EQ(fromMouse[i], fromScript[i]) << "frame " << i;
  EXPECT_TRUE(fromMouse[1].pressed && fromMouse[1].held);
  // The pointer climbs from y = 100 to 160 in this frame, so 60 pixels give an axis value of 6, or
  // 0.1 per pixel.
  EXPECT_FLOAT_EQ(fromMouse[2].axisY, 6.0f) << "dragging up is positive y";
  EXPECT_TRUE(fromMouse[4].released && !fromMouse[4].held);
  EXPECT_FALSE(fromMouse[5].released) << "a release lasts one frame";
}

// Both edges have to survive even though the button is already up when the frame is read; looking
// at the final state alone would lose the click.
TEST_F(InputTest, AClickInsideOneFrameReportsPressAndRelease) {
  SdlInputSource mouse;
  mouse.SetWindowSize(kWidth, kHeight, kWidth, kHeight);
  mouse.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
  mouse.HandleEvent(MouseButton(SDL_MOUSEBUTTONUP, 10, 10));
  Input::Update(mouse);
  EXPECT_TRUE(Input::PointerPressed());
  EXPECT_TRUE(Input::PointerReleased());
  EXPECT_FALSE(Input::PointerHeld());
  EXPECT_EQ(Input::PointerPosition(), Vector2(10, kHeight - 10));
}

TEST_F(InputTest, TouchIsThePointerAndItsSyntheticMouseEventsAreIgnored) {
  SdlInputSource source;
  // The drawable is twice the window in each direction, 1080 by 1920. Touch coordinates are
  // fractions, so x = 0.5 gives 540, and y = 0.25 from the top gives 0.75 * 1920 = 1440 from the
  // bottom.
  source.SetWindowSize(kWidth, kHeight, kWidth * 2, kHeight * 2);
  SDL_Event touch{};
  touch.type = SDL_FINGERDOWN;
  touch.tfinger.fingerId = 7;
  touch.tfinger.x = 0.5f;
  touch.tfinger.y = 0.25f;
  source.HandleEvent(touch);
  SDL_Event second = touch;
  second.tfinger.fingerId = 8;
  second.tfinger.x = 0.9f;
  source.HandleEvent(second);
  SDL_Event synthetic = MouseButton(SDL_MOUSEBUTTONDOWN, 500, 500);
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  // Had this event counted, the pointer would have jumped away from the first finger's position.
  source.HandleEvent(synthetic);
  Input::Update(source);
  EXPECT_TRUE(Input::PointerPressed());
  EXPECT_EQ(Input::PointerPosition(), Vector2(kWidth, kHeight * 2 * 0.75f)) << "drawable pixels, y up";

  // Lifts finger 8 while finger 7 stays down, so the hold must go on.
  SDL_Event lift = second;
  lift.type = SDL_FINGERUP;
  source.HandleEvent(lift);
  Input::Update(source);
  EXPECT_TRUE(Input::PointerHeld()) << "only the first finger is the pointer";
}

TEST_F(InputTest, FocusLossReleasesWhatWasHeld) {
  SdlInputSource source;
  source.SetWindowSize(kWidth, kHeight, kWidth, kHeight);
  source.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
  source.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A));
  Input::Update(source);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // No button-up or key-up event is sent, so the focus event itself has to produce both releases.
  // Otherwise the key and pointer would stay held.
  source.HandleEvent(focus);
  Input::Update(source);
  EXPECT_TRUE(Input::PointerReleased());
  EXPECT_TRUE(Input::KeyReleased(Key::A));
  EXPECT_FALSE(Input::KeyHeld(Key::A));
}

TEST_F(InputTest, ARecordingReplaysTheSameFrames) {
  ScriptedInputSource script;
  // Six frames in all, matching the loop below. Values such as 1/3 have no exact decimal form, so
  // the text must carry enough digits to restore the same float.
  script.Press({12.25f, 900.125f}).Move({13.0f, 1.0f / 3.0f}).PressKey(Key::F1).Release().Idle(2);
  const platform::testing::TempFolder folder("input-recording");
  const std::string path = folder.File("input_recording.txt");
  std::vector<InputFrame> recorded;
  {
    // Wraps the script: each Poll hands the frame on and also records it. The block ends the
    // recorder's life before the file is read back.
    InputRecorder recorder(script);
    std::string error;
    ASSERT_TRUE(recorder.Open(path, error)) << error;
    for (int i = 0; i < 6; ++i) {
      InputFrame frame;
      recorder.Poll(frame);
      recorded.push_back(frame);
    }
  }
  std::vector<InputFrame> replayed;
  std::vector<float> seconds;
  std::string error;
  ASSERT_TRUE(ReadInputRecording(path, replayed, error, &seconds)) << error;
  EXPECT_EQ(replayed, recorded);
  EXPECT_EQ(seconds.size(), recorded.size());
}

// Each line keeps the frame's real length exactly; a version 1 file reads without lengths.
TEST_F(InputTest, RecordingsKeepEachFramesLength) {
  const float lengths[] = {1.0f / 60.0f, 0.0371f, 0.0f, 1.0f / 3.0f};
  std::string text = std::string(kInputRecordingHeader) + "\n";
  for (int i = 0; i < 4; ++i) text += FormatInputFrame(i, InputFrame(), lengths[i]) + "\n";
  std::vector<InputFrame> frames;
  std::vector<float> seconds;
  std::string error;
  ASSERT_TRUE(ParseInputRecording(text, "rec.txt", frames, error, &seconds)) << error;
  EXPECT_EQ(seconds, std::vector<float>(std::begin(lengths), std::end(lengths)));
  const std::string v1 = std::string(kInputRecordingHeaderV1) + "\n0 0 0 0 1 2 0 0 - - -\n";
  // The list still holds four lengths from the first parse, so finding it empty shows that parsing
  // an older file clears it.
  ASSERT_TRUE(ParseInputRecording(v1, "old.txt", frames, error, &seconds)) << error;
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_TRUE(seconds.empty());
}

TEST_F(InputTest, MalformedRecordingsNameTheFileAndLine) {
  const std::string header = std::string(kInputRecordingHeaderV1) + "\n";
  const std::string header2 = std::string(kInputRecordingHeader) + "\n";
  const std::string good = "0 1 1 0 10 20 0 0 - - -\n";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "rec.txt: the file is empty"},
      {"hello\n", "rec.txt:1: not an input recording"},
      {header + "0 1 1 0 10 20 0 0 - -\n", "rec.txt:2: expected 11 fields, found 10"},
      {header + good + "5 1 0 0 10 20 0 0 - - -\n", "rec.txt:3: frame number \"5\" should be 1"},
      {header + "0 2 1 0 10 20 0 0 - - -\n", "rec.txt:2: pointer flags must be 0 or 1"},
      {header + "0 1 1 0 nan 20 0 0 - - -\n", "rec.txt:2: pointer position and motion"},
      {header + "0 1 1 0 10 20 0 0 Space,Hyper - -\n", "rec.txt:2: unknown key \"Hyper\""},
      {header2 + "0 1 1 0 10 20 0 0 - - -\n", "rec.txt:2: expected 12 fields, found 11"},
      {header2 + "0 1 1 0 10 20 0 0 - - - -0.5\n", "rec.txt:2: the frame length must be"},
      {header2 + "0 1 1 0 10 20 0 0 - - - inf\n", "rec.txt:2: the frame length must be"},
  };
  for (const auto& c : cases) {
    // Starts with three frames, so an empty list afterwards proves that a failed parse leaves none
    // behind, neither old ones nor those read before the bad line.
    std::vector<InputFrame> frames(3);
    std::string error;
    EXPECT_FALSE(ParseInputRecording(c.text, "rec.txt", frames, error)) << c.text;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the rest of the message may vary.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_TRUE(frames.empty());
  }
}

TEST_F(InputTest, ScriptWithNothingQueuedKeepsTheHoldWithoutNewEdges) {
  ScriptedInputSource script;
  script.Press({5, 5});
  Input::Update(script);
  // The only queued frame went to the first update. This one gets nothing new, so the pointer
  // stays down and in place, but the press edge is gone.
  Input::Update(script);
  EXPECT_TRUE(Input::PointerHeld());
  EXPECT_FALSE(Input::PointerPressed());
  EXPECT_EQ(Input::PointerPosition(), Vector2(5, 5));
}

}  // namespace
}  // namespace platform
