#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the engine.
//
//   platform::Sequence GameManager::LevelCompletedStuff() {
//     Confetti->SetActive(true);
//     co_await Wait(2.5f);        // scaled seconds: a time scale of 0 holds it
//     WinPanel->SetActive(true);
//   }
//   ...
//   StartSequence("LevelCompletedStuff", LevelCompletedStuff());
//
// StartSequence runs the body at once up to its first co_await. Afterwards the sequence resumes
// at step 4 of the frame (after Update), at most once per frame and never in the frame its wait
// began; `co_await NextFixedStep()` resumes right after the next fixed step's physics and
// callbacks instead. A sequence is stopped (its frame destroyed, not paused) when it is stopped by
// name, when its component is disabled or destroyed, or when its object is deactivated or
// destroyed.
//
// Awaitables: Wait(seconds) (scaled time), WaitUnscaled(seconds), NextFrame(), NextFixedStep(),
// WaitUntil(predicate) (checked once per frame at step 4), and another Sequence (runs it inside
// this one; this one goes on when it ends).
//
// Lifetime rule: a coroutine keeps its parameters by value, but a lambda's captures live in the
// lambda object, which is gone once the full expression ends. Write sequences as member
// functions and pass what they need as by-value parameters; never as capturing lambdas.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

enum class SequenceWait : std::uint8_t {
  None,           ///< running, or ready to resume at the next step-4 pass
  Seconds,        ///< until scaled time reaches `until`
  UnscaledSeconds,///< until unscaled time reaches `until`
  NextFrame,      ///< the next frame's step 4
  NextFixedStep,  ///< after the next fixed step
  Until,          ///< until `predicate` returns true
  Child,          ///< inside a nested sequence
};

class Sequence {
 public:
  struct promise_type {
    SequenceWait wait = SequenceWait::None;
    double until = 0.0;              ///< Seconds / UnscaledSeconds deadline
    std::int64_t waitFrame = 0;      ///< frame in which the current wait began
    std::function<bool()> predicate; ///< Until only
    std::coroutine_handle<promise_type> child;         ///< the nested sequence being awaited
    std::coroutine_handle<promise_type> continuation;  ///< the parent awaiting this one
    bool failed = false;             ///< the body threw; the sequence has ended

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto parent = h.promise().continuation;
        if (!parent) return std::noop_coroutine();
        parent.promise().child = {};
        parent.promise().wait = SequenceWait::None;
        return parent;  // the awaiting sequence goes on at once
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle handle) : handle_(handle) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  bool IsValid() const { return static_cast<bool>(handle_); }
  /// Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a Sequence runs it as a nested step of the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace sequence_detail {
struct TimedAwaiter {
  SequenceWait kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct FrameAwaiter {
  SequenceWait kind;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct UntilAwaiter {
  std::function<bool()> predicate;
  bool await_ready() const { return !predicate || predicate(); }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace sequence_detail

/// Waits `seconds` of scaled game time (held while the time scale is 0). Negative counts as 0.
inline sequence_detail::TimedAwaiter Wait(float seconds) {
  return {SequenceWait::Seconds, seconds > 0.0f ? static_cast<double>(seconds) : 0.0};
}
/// Waits `seconds` of real (unscaled) time.
inline sequence_detail::TimedAwaiter WaitUnscaled(float seconds) {
  return {SequenceWait::UnscaledSeconds, seconds > 0.0f ? static_cast<double>(seconds) : 0.0};
}
/// Resumes at step 4 of the next frame.
inline sequence_detail::FrameAwaiter NextFrame() { return {SequenceWait::NextFrame}; }
/// Resumes right after the next fixed step (after its physics and collision callbacks).
inline sequence_detail::FrameAwaiter NextFixedStep() { return {SequenceWait::NextFixedStep}; }
/// Resumes at the first step-4 pass in which `predicate` returns true; it is checked at once,
/// so a predicate that is already true does not suspend.
inline sequence_detail::UntilAwaiter WaitUntil(std::function<bool()> predicate) {
  return {std::move(predicate)};
}

}  // namespace platform
