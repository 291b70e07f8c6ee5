// The scheduler of timed sequences and delayed calls: both resume at step 4 of the frame, in the
// order they were started, at most once per frame and never in the pass of the frame their wait
// began (so a wait of 0 s means "next frame").
#include <algorithm>

#include "platform/core/EngineState.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
Sequence::Handle Innermost(Sequence::Handle handle) {
  while (handle.promise().child) handle = handle.promise().child;
  return handle;
}

bool IsDue(const Sequence::promise_type& p) {
  switch (p.wait) {
    case SequenceWait::None: return true;
    case SequenceWait::Seconds: return p.waitFrame < Time::frameCount && Time::timeAsDouble >= p.until;
    case SequenceWait::UnscaledSeconds:
      return p.waitFrame < Time::frameCount && Time::unscaledTimeAsDouble >= p.until;
    case SequenceWait::NextFrame: return p.waitFrame < Time::frameCount;
    case SequenceWait::NextFixedStep: return false;
    case SequenceWait::Until: return p.waitFrame < Time::frameCount && (!p.predicate || p.predicate());
    case SequenceWait::Child: return false;
  }
  return false;
}

void Finish(ScheduledSequence& entry) {
  if (entry.handle) entry.handle.destroy();
  entry.handle = {};
  entry.owner = nullptr;
}

/// Resumes the innermost coroutine of entry `index`; the entry vector may grow meanwhile.
void Resume(std::size_t index) {
  EngineState& state = State();
  Sequence::Handle leaf = Innermost(state.sequences[index].handle);
  leaf.promise().wait = SequenceWait::None;
  leaf.promise().predicate = nullptr;
  state.sequences[index].running = true;
  leaf.resume();
  ScheduledSequence& entry = state.sequences[index];
  entry.running = false;
  if (entry.handle.done() || entry.stopRequested) Finish(entry);
}

template <class Due>
void ResumeWhere(Due isDue) {
  EngineState& state = State();
  const std::size_t count = state.sequences.size();  // started during the pass: next pass
  for (std::size_t i = 0; i < count; ++i) {
    ScheduledSequence& entry = state.sequences[i];
    if (!entry.owner || entry.running || entry.stopRequested) continue;
    if (!entry.owner->isActiveAndEnabled()) continue;
    if (isDue(Innermost(entry.handle).promise())) Resume(i);
  }
}

void RunInvokes() {
  EngineState& state = State();
  const std::size_t count = state.invokes.size();
  for (std::size_t i = 0; i < count; ++i) {
    ScheduledInvoke& entry = state.invokes[i];
    if (!entry.owner || entry.frame >= Time::frameCount || Time::timeAsDouble < entry.due) continue;
    if (!entry.owner->isActiveAndEnabled()) continue;  // waiting for its destruction
    Ref<Component> owner = entry.owner;
    if (entry.repeating) {
      entry.due = entry.repeat > 0.0f ? entry.due + entry.repeat : Time::timeAsDouble;
      entry.frame = Time::frameCount;
    } else {
      entry.owner = nullptr;
    }
    // Copy the name: the call may schedule more and grow the vector.
    const std::string operation = state.invokes[i].operation;
    if (!owner->CallOperation(operation)) {
      Log::Warning("Invoke: no operation \"" + operation + "\" on " + owner->TypeName(),
                   owner->name());
      if (i < state.invokes.size() && state.invokes[i].owner == owner.Get()) {
        state.invokes[i].owner = nullptr;  // a missing operation does not repeat its warning
      }
    }
  }
}

void CompactScheduler() {
  EngineState& state = State();
  auto& sequences = state.sequences;
  sequences.erase(std::remove_if(sequences.begin(), sequences.end(),
                                 [](const ScheduledSequence& e) { return !e.owner; }),
                  sequences.end());
  auto& invokes = state.invokes;
  invokes.erase(std::remove_if(invokes.begin(), invokes.end(),
                               [](const ScheduledInvoke& e) { return !e.owner; }),
                invokes.end());
}
}  // namespace

void EngineAccess::StopSequences(Component& owner) {
  for (ScheduledSequence& entry : State().sequences) {
    if (entry.owner != &owner) continue;
    if (entry.running) {
      entry.stopRequested = true;
    } else {
      Finish(entry);
    }
  }
}

void EngineAccess::CancelInvokes(Component& owner) {
  for (ScheduledInvoke& entry : State().invokes) {
    if (entry.owner == &owner) entry.owner = nullptr;
  }
}

void EngineAccess::ResumeFixedStepSequences() {
  const std::int64_t stepsDone = State().fixedStepsDone;
  ResumeWhere([stepsDone](const Sequence::promise_type& p) {
    return p.wait == SequenceWait::NextFixedStep && p.waitFrame < stepsDone;
  });
}

void EngineAccess::RunSequencesAndInvokes() {
  ResumeWhere([](const Sequence::promise_type& p) { return IsDue(p); });
  RunInvokes();
  CompactScheduler();
}

void EngineAccess::ClearScheduler() {
  EngineState& state = State();
  for (ScheduledSequence& entry : state.sequences) {
    if (!entry.running) Finish(entry);
  }
  state.sequences.clear();
  state.invokes.clear();
}

}  // namespace platform
