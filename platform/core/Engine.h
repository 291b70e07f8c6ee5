#pragma once
// The frame loop. The app (windowed or headless) and the scene tests call Engine::Frame once per
// frame with the real elapsed time; everything else happens inside it, in this order:
//
//   1  Input: PollInput of every service.
//   2  Fixed steps: the frame's scaled delta is added to an accumulator and as many 0.02 s steps
//      run as it holds (none while the time scale is 0; at most kMaxFixedStepsPerFrame, the rest
//      is dropped so a long hitch cannot spiral). Each step: FixedUpdate on every active, started
//      behaviour; FixedStep(dt) of every service (physics); AfterFixedStep (collision and trigger
//      callbacks); sequences waiting for NextFixedStep.
//   3  EarlyUpdate of services; Start for every behaviour that became active and enabled since
//      the last pass and has not started (including ones created by another Start); then Update
//      on every active, started behaviour. A behaviour created during Update starts next frame.
//   4  Timed sequences and delayed calls (Invoke) that are due resume.
//   5  LateUpdate on every active, started behaviour; LateUpdate of services (animation, IK).
//   6  Render of services (a headless run registers no renderer, or one that skips).
//   7  Deferred destruction (objects and components passed to Destroy, and delayed destroys that
//      are due), then a pending scene load, then EndOfFrame of services.
//
// Everything runs on the main thread. Nothing in the loop allocates per frame once its lists
// have grown to the scene's size.

#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/EngineService.h"

namespace platform {

enum class FramePhase {
  Idle,      ///< between frames (tests, tools, scene builders run by LoadSceneImmediate)
  Input,
  FixedStep,
  Update,
  Sequences,
  LateUpdate,
  Render,
  EndOfFrame,
};

class Engine {
 public:
  static constexpr int kMaxFixedStepsPerFrame = 8;

  /// Runs one frame of `unscaledDelta` real seconds (negative counts as 0; longer than
  /// Time::maximumDeltaTime is cut to it).
  static void Frame(float unscaledDelta);

  /// Registers a service; the engine owns it until Reset or RemoveService. Services are called
  /// in registration order.
  static EngineService* AddService(std::unique_ptr<EngineService> service);
  template <class T, class... Args>
  static T* AddService(Args&&... args) {
    return static_cast<T*>(AddService(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  /// The first registered service of type T, or nullptr.
  template <class T>
  static T* GetService() {
    for (int i = 0; i < ServiceCount(); ++i) {
      if (auto* s = dynamic_cast<T*>(ServiceAt(i))) return s;
    }
    return nullptr;
  }
  static int ServiceCount();
  static EngineService* ServiceAt(int index);
  /// Removes and deletes a service (safe between frames; inside a frame it is removed at the
  /// frame's end).
  static void RemoveService(EngineService* service);

  /// The app went to the background (true) or came back (false): OnApplicationPause on every
  /// active and enabled component, then on every service.
  static void SendApplicationPause(bool paused);

  /// Asks the app loop to end after this frame.
  static void RequestQuit() { quitRequested_ = true; }
  static bool IsQuitRequested() { return quitRequested_; }

  static FramePhase phase();

  /// A fresh engine, as at program start: destroys every object (persistent ones and templates
  /// too, with OnDisable and OnDestroy), removes every service, forgets registered scenes and
  /// pending loads, resets time and calls ResetAllStatics().
  static void Reset();

 private:
  static inline bool quitRequested_ = false;
};

}  // namespace platform
