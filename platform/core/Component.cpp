/*
 * Implements what a component does for itself: its active state, operations called by name, timed
 * sequences and delayed calls. Sequences and delayed calls sit in lists in the shared EngineState,
 * each entry tied to its component by an owner pointer. Stopping or cancelling by name sets that
 * pointer to null and leaves the entry in place, so positions in the lists do not shift under a
 * caller that is going through them. Changes of the enabled flag are handed on to EngineAccess.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/EngineState.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
// Finds one operation by name and calls it; visiting costs no allocation.
class OperationCaller final : public Visitor {
 public:
  // With call false it only looks for the name. The name is kept as a view, so its text must
  // outlive the visit.
  OperationCaller(std::string_view name, bool call) : name_(name), call_(call) {}
  bool found() const { return found_; }

 protected:
  void OnOperation(std::string_view name, FunctionRef<void()> call) override {
    if (found_ || name != name_) return;
    found_ = true;
    if (call_) call();
  }

 private:
  std::string_view name_;
  bool call_;
  bool found_ = false;
};
}  // namespace

Component::~Component() = default;

// The object pointer is still null in a component's constructor, so none of these can be used
// there.
Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the sync, so isActiveAndEnabled already works with the new value there.
  enabled_ = enabled;
  EngineAccess::SyncComponent(*this);
}

// The destroy counter must be nonzero while any destroy is pending; at 0, IsDestroyRequested is
// not asked.
bool Component::isActiveAndEnabled() const {
  if (!enabled_ || destroying_ || destroyed_ || !gameObject_->isLive()) return false;
  // Most frames have no destroy pending at all: the walk up the parents is skipped then.
  return EngineAccess::destroysRequested == 0 || !IsDestroyRequested();
}

bool Component::IsDestroyRequested() const {
  if (destroyRequested_) return true;
  for (const Transform* t = gameObject_->transform(); t; t = t->parent()) {
    if (t->gameObject()->IsDestroyRequested()) return true;
  }
  return false;
}

bool Component::CallOperation(std::string_view name) {
  OperationCaller caller(name, true);
  Visit(caller);
  return caller.found();
}

bool Component::HasOperation(std::string_view name) {
  OperationCaller finder(name, false);
  Visit(finder);
  return finder.found();
}

std::string Component::TypeName() const {
  // Without type_, typeid still gives the concrete class. N4game11GameManagerE becomes
  // game::GameManager, and a name that cannot be demangled is returned as it is.
  const char* mangled = type_ ? type_->type->name() : typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

void Component::StartSequence(std::string_view name, Sequence sequence) {
  if (!sequence.IsValid()) return;
  if (!isActiveAndEnabled()) {
    Log::Warning("StartSequence \"" + std::string(name) + "\" on a component that is not active",
                 gameObject_->name());
    return;
  }
  EngineState& state = State();
  // An index and not a reference, as the body may push more entries. It holds only while nothing
  // erases entries during the resume.
  const std::size_t index = state.sequences.size();
  state.sequences.push_back({this, std::string(name), sequence.Release(), false, false});
  ScheduledSequence& entry = state.sequences[index];
  entry.handle.promise().waitFrame = Time::frameCount;
  // While this is set, StopSequence only marks the entry, because a coroutine must not be
  // destroyed while it is executing; the check after the resume then destroys it.
  entry.running = true;
  Sequence::Handle handle = entry.handle;
  handle.resume();
  // The vector may have grown while the body ran (it can start other sequences).
  ScheduledSequence& after = state.sequences[index];
  after.running = false;
  if (after.handle.done() || after.stopRequested) {
    after.handle.destroy();
    after.handle = {};
    after.owner = nullptr;
  }
}

void Component::StopSequence(std::string_view name) {
  for (ScheduledSequence& entry : State().sequences) {
    if (entry.owner != this || entry.name != name) continue;
    if (entry.running) {
      entry.stopRequested = true;
      continue;
    }
    entry.handle.destroy();
    entry.handle = {};
    entry.owner = nullptr;
  }
}

void Component::StopAllSequences() { EngineAccess::StopSequences(*this); }

int Component::RunningSequenceCount(std::string_view name) const {
  int count = 0;
  for (const ScheduledSequence& entry : State().sequences) {
    // An instance asked to stop from inside its own body no longer counts, though its coroutine
    // still exists.
    if (entry.owner == this && !entry.stopRequested && entry.name == name) ++count;
  }
  return count;
}

// The due time is in scaled time: at 10.0 s a delay of 2.5 gives 12.5, and a negative delay counts
// as 0. On an inactive component nothing is queued and no warning is logged.
void Component::Invoke(std::string_view operation, float delaySeconds) {
  if (!isActiveAndEnabled()) return;
  State().invokes.push_back({this, std::string(operation),
                             Time::timeAsDouble + std::max(0.0f, delaySeconds), Time::frameCount,
                             0.0f, false});
}

void Component::InvokeRepeating(std::string_view operation, float delaySeconds,
                                float repeatSeconds) {
  if (!isActiveAndEnabled()) return;
  // The last value marks the call as repeating, so a period of 0 is still told apart from a single
  // call.
  State().invokes.push_back({this, std::string(operation),
                             Time::timeAsDouble + std::max(0.0f, delaySeconds), Time::frameCount,
                             std::max(0.0f, repeatSeconds), true});
}

void Component::CancelInvoke() { EngineAccess::CancelInvokes(*this); }

void Component::CancelInvoke(std::string_view operation) {
  for (ScheduledInvoke& entry : State().invokes) {
    if (entry.owner == this && entry.operation == operation) entry.owner = nullptr;
  }
}

bool Component::IsInvoking() const {
  for (const ScheduledInvoke& entry : State().invokes) {
    if (entry.owner == this) return true;
  }
  return false;
}

bool Component::IsInvoking(std::string_view operation) const {
  for (const ScheduledInvoke& entry : State().invokes) {
    if (entry.owner == this && entry.operation == operation) return true;
  }
  return false;
}

}  // namespace platform
