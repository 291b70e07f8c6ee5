#pragma once
// Where the time of a frame goes, for the F3 read-out: logic (input, behaviours' callbacks,
// sequences, animation, destruction and scene loads), physics (the services' fixed steps and
// their contact callbacks) and drawing (the renderer's frame). The engine measures the first two
// in Engine::Frame, the app the third around its draw. Shown values are smoothed over about
// half a second of frames so they can be read; Last* are the latest frame's own.
//
// Measured with the steady clock and never read by game code: nothing here changes a frame's
// outcome, so a run stays deterministic.

#include "platform/core/StaticsRegistry.h"

namespace platform {

class FrameTimes {
 public:
  /// Engine use: the frame just run, in seconds.
  static void RecordFrame(double logicSeconds, double physicsSeconds, double frameSeconds);
  /// App use: the drawing of the frame just run, in seconds.
  static void RecordDrawing(double seconds);

  static double LogicMs() { return logicMs_; }
  static double PhysicsMs() { return physicsMs_; }
  static double DrawingMs() { return drawingMs_; }
  /// Frames per second by the real time between frames.
  static double FramesPerSecond() { return frameSeconds_ > 0.0 ? 1.0 / frameSeconds_ : 0.0; }
  static double LastLogicMs() { return lastLogicMs_; }
  static double LastPhysicsMs() { return lastPhysicsMs_; }
  static double LastDrawingMs() { return lastDrawingMs_; }

  static void ResetStatics();

  /// Weight of the newest frame in the shown values.
  static constexpr double kSmoothing = 1.0 / 30.0;

 private:
  static inline double logicMs_ = 0.0, physicsMs_ = 0.0, drawingMs_ = 0.0, frameSeconds_ = 0.0;
  static inline double lastLogicMs_ = 0.0, lastPhysicsMs_ = 0.0, lastDrawingMs_ = 0.0;
  static inline bool started_ = false, drawingStarted_ = false;
};

inline const bool kFrameTimesStatics = RegisterStatics("FrameTimes", &FrameTimes::ResetStatics);

}  // namespace platform
