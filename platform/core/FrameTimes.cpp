/*
 * Turns measured seconds into milliseconds and keeps both the latest value and a smoothed one.
 * Frame and drawing times arrive in separate calls, so each has its own started flag.
 */
#include "platform/core/FrameTimes.h"

namespace platform {
namespace {

// The first value is taken as it is, so the read-out does not climb slowly from zero.
double Smoothed(double shown, double latest, bool started) {
  // With a weight of 1/30, a shown 10 ms followed by a 40 ms frame becomes 11 ms.
  return started ? shown + (latest - shown) * FrameTimes::kSmoothing : latest;
}

}  // namespace

void FrameTimes::RecordFrame(double logicSeconds, double physicsSeconds, double frameSeconds) {
  lastLogicMs_ = logicSeconds * 1000.0;
  lastPhysicsMs_ = physicsSeconds * 1000.0;
  logicMs_ = Smoothed(logicMs_, lastLogicMs_, started_);
  physicsMs_ = Smoothed(physicsMs_, lastPhysicsMs_, started_);
  // Zero deltas are skipped, so the first positive one may come after started_ is set; it is still
  // taken whole.
  if (frameSeconds > 0.0) frameSeconds_ = Smoothed(frameSeconds_, frameSeconds, started_ && frameSeconds_ > 0.0);
  started_ = true;
}

void FrameTimes::RecordDrawing(double seconds) {
  lastDrawingMs_ = seconds * 1000.0;
  drawingMs_ = Smoothed(drawingMs_, lastDrawingMs_, drawingStarted_);
  drawingStarted_ = true;
}

void FrameTimes::ResetStatics() {
  logicMs_ = physicsMs_ = drawingMs_ = frameSeconds_ = 0.0;
  lastLogicMs_ = lastPhysicsMs_ = lastDrawingMs_ = 0.0;
  started_ = drawingStarted_ = false;
}

}  // namespace platform
