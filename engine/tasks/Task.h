#pragma once
// Timed tasks: coroutines owned by a component. A task's first step runs at once inside the call
// that starts it; after that the engine resumes it once per frame, after the per-frame calls,
// whenever what it waits for has come:
//   co_await Seconds(1);        scaled game time (held while the time scale is 0)
//   co_await RealSeconds(1);    unscaled time
//   co_await NextFrame();
//   co_await Until([&] { return done; });
// Give Until a lambda that captures references or plain pointers only: g++ 12 destroys a
// temporary inside a co_await expression twice, which frees an owning capture twice.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace vx {

class TaskScheduler;

struct TaskWait {
  enum class Kind { None, NextFrame, Scaled, Real, Until };
  Kind kind = Kind::None;
  double until = 0;
  std::uint64_t afterFrame = 0;
  std::function<bool()> predicate;
};

class Task {
 public:
  struct promise_type {
    TaskScheduler* scheduler = nullptr;
    TaskWait wait;
    std::exception_ptr error;
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  // Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Task(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Identifies a started task; empty (id 0) when no task is held.
struct TaskHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TaskHandle&) const = default;
};

namespace detail {
struct WaitAwaiter {
  TaskWait::Kind kind;
  double amount = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter Seconds(double s) { return {TaskWait::Kind::Scaled, s, {}}; }
inline detail::WaitAwaiter RealSeconds(double s) { return {TaskWait::Kind::Real, s, {}}; }
inline detail::WaitAwaiter NextFrame() { return {TaskWait::Kind::NextFrame, 0, {}}; }
inline detail::WaitAwaiter Until(std::function<bool()> predicate) {
  return {TaskWait::Kind::Until, 0, std::move(predicate)};
}

}  // namespace vx
