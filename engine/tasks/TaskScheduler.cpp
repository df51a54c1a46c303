/*
 * Runs coroutine tasks step by step on the engine's clock. An awaited wait is written into the
 * task's promise, and each ResumeDue() pass resumes the tasks whose wait is over. Stopping only
 * marks an entry and frees its coroutine; Compact() erases marked entries after the pass, so
 * positions hold while it loops. running_ names the task whose step is on the stack.
 */
#include "engine/tasks/TaskScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace vx {
namespace {
// Frame deltas summed in floating point land a hair off exact multiples; a wait of 3 s must end
// on the frame whose clock reads 3 s.
constexpr double kTimeSlack = 1e-6;
}  // namespace

// Stores an absolute deadline: Seconds(3) at time 10 ends at 13. Waits in a row each count from
// the frame that resumed the task, not from the previous deadline.
void detail::WaitAwaiter::await_suspend(Task::Handle h) {
  auto& p = h.promise();
  const Time& t = p.scheduler->time();
  p.wait.kind = kind;
  p.wait.predicate = std::move(predicate);
  p.wait.afterFrame = t.frameCount();
  if (kind == TaskWait::Kind::Scaled) p.wait.until = t.time() + amount;
  if (kind == TaskWait::Kind::Real) p.wait.until = t.realTimeSinceLaunch() + amount;
}

TaskScheduler::~TaskScheduler() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

TaskHandle TaskScheduler::Start(Task task, const void* owner) {
  Task::Handle h = task.Release();
  if (!h) return {};
  // Set before the first resume, because await_suspend reads the clock through it; the task starts
  // suspended to allow this.
  h.promise().scheduler = this;
  std::uint64_t id = nextId_++;
  std::uint64_t outer = running_;
  running_ = id;
  bool alive = Step(h);
  // Restores the caller's id, since a running task may itself start another.
  running_ = outer;
  if (!alive) {
    h.destroy();
    return {};
  }
  entries_.push_back({id, h, owner, false});
  return {id};
}

// An exception ends only its own task: the promise catches it and it is rethrown here for its
// message. The finished coroutine stays allocated, so the caller must destroy it on false.
bool TaskScheduler::Step(Task::Handle h) {
  h.resume();
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
      log_.Error(std::string("timed task ended by an exception: ") + e.what());
    } catch (...) {
      log_.Error("timed task ended by an exception");
    }
    return false;
  }
  return !h.done();
}

void TaskScheduler::Stop(TaskHandle handle) {
  if (!handle) return;
  for (auto& e : entries_) {
    if (e.id != handle.id || e.stopped) continue;
    e.stopped = true;
    needsCompact_ = true;
    // A task cannot be torn down while its own step is still on the stack.
    if (e.id != running_) {
      e.handle.destroy();
      e.handle = {};
    }
    return;
  }
}

void TaskScheduler::StopAllOf(const void* owner) {
  for (auto& e : entries_) {
    if (e.owner != owner || e.stopped) continue;
    e.stopped = true;
    needsCompact_ = true;
    if (e.id != running_) {
      e.handle.destroy();
      e.handle = {};
    }
  }
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
  if (!handle) return false;
  for (const auto& e : entries_)
    if (e.id == handle.id) return !e.stopped;
  return false;
}

std::size_t TaskScheduler::count() const {
  std::size_t n = 0;
  for (const auto& e : entries_) n += !e.stopped;
  return n;
}

bool TaskScheduler::Due(const TaskWait& w) const {
  switch (w.kind) {
    case TaskWait::Kind::None:
      return true;
    case TaskWait::Kind::NextFrame:
      // A wait begun in frame 7 ends in frame 8 at the earliest.
      return time_.frameCount() > w.afterFrame;
    case TaskWait::Kind::Scaled:
      return time_.time() + kTimeSlack >= w.until;
    case TaskWait::Kind::Real:
      return time_.realTimeSinceLaunch() + kTimeSlack >= w.until;
    case TaskWait::Kind::Until:
      // The frame test comes first, so the predicate is not called in the frame that set it. An
      // empty predicate counts as true.
      return time_.frameCount() > w.afterFrame && (!w.predicate || w.predicate());
  }
  return true;
}

void TaskScheduler::ResumeDue() {
  // Tasks started during this pass have run their first step already; they wait for the next.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Test `stopped` first: a task stopped earlier in the pass may have an empty handle, with no
    // promise to read.
    if (entries_[i].stopped || !Due(entries_[i].handle.promise().wait)) continue;
    Task::Handle h = entries_[i].handle;
    std::uint64_t id = entries_[i].id;
    running_ = id;
    bool alive = Step(h);
    running_ = 0;
    // The step may have started tasks (reallocating entries_) or stopped this one.
    Entry& e = entries_[i];
    if (!alive || e.stopped) {
      // Stop() leaves a running task's coroutine alone, so it is freed here; clearing the handle
      // keeps Compact() from freeing it again.
      h.destroy();
      e.handle = {};
      e.stopped = true;
      needsCompact_ = true;
    }
  }
  Compact();
}

void TaskScheduler::Compact() {
  if (!needsCompact_ || running_ != 0) return;
  for (auto& e : entries_)
    if (e.stopped && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  std::erase_if(entries_, [](const Entry& e) { return e.stopped; });
  needsCompact_ = false;
}

// Both arguments are taken by value and live in the coroutine, so `fn` outlasts the caller.
// Stopping the task during the wait drops the call.
Task DelayedCall(double seconds, std::function<void()> fn) {
  co_await Seconds(seconds);
  fn();
}

}  // namespace vx
