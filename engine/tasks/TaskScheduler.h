#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/tasks/Task.h"

namespace vx {

class Time;
class Log;

class TaskScheduler {
 public:
  TaskScheduler(const Time& time, Log& log) : time_(time), log_(log) {}
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Runs the task's first step now; returns an empty handle when it finished in that step.
  TaskHandle Start(Task task, const void* owner);
  void Stop(TaskHandle handle);
  void StopAllOf(const void* owner);
  bool IsRunning(TaskHandle handle) const;
  // Resumes every task whose wait is over, each at most once. Called once per frame.
  void ResumeDue();
  std::size_t count() const;

  const Time& time() const { return time_; }

 private:
  struct Entry {
    std::uint64_t id;
    Task::Handle handle;
    const void* owner;
    bool stopped;
  };
  bool Due(const TaskWait& wait) const;
  // Resumes one step; returns false once the task has ended.
  bool Step(Task::Handle h);
  void Compact();

  const Time& time_;
  Log& log_;
  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
  std::uint64_t running_ = 0;
  bool needsCompact_ = false;
};

// A task that waits `seconds` of scaled time and then calls `fn` once.
Task DelayedCall(double seconds, std::function<void()> fn);

}  // namespace vx
