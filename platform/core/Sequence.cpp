#include "platform/core/Sequence.h"

#include "platform/core/EngineState.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

void Sequence::promise_type::unhandled_exception() {
  // A throwing sequence ends; the frame loop goes on.
  failed = true;
  Log::Error("A timed sequence ended with an exception");
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
  auto& parentPromise = parent.promise();
  parentPromise.wait = SequenceWait::Child;
  parentPromise.child = handle_;
  handle_.promise().continuation = parent;
  return handle_;  // the nested sequence runs at once, up to its first wait
}

namespace sequence_detail {

void TimedAwaiter::await_suspend(Sequence::Handle h) const noexcept {
  auto& promise = h.promise();
  promise.wait = kind;
  promise.until =
      (kind == SequenceWait::Seconds ? Time::timeAsDouble : Time::unscaledTimeAsDouble) + seconds;
  promise.waitFrame = Time::frameCount;
}

void FrameAwaiter::await_suspend(Sequence::Handle h) const noexcept {
  auto& promise = h.promise();
  promise.wait = kind;
  // A fixed-step wait counts completed physics steps; a frame wait counts frames.
  promise.waitFrame = kind == SequenceWait::NextFixedStep ? State().fixedStepsDone : Time::frameCount;
}

void UntilAwaiter::await_suspend(Sequence::Handle h) {
  auto& promise = h.promise();
  promise.wait = SequenceWait::Until;
  promise.predicate = std::move(predicate);
  promise.waitFrame = Time::frameCount;
}

}  // namespace sequence_detail

}  // namespace platform
