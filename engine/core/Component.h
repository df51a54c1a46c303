#pragma once
// Base of everything attached to a scene object. The engine makes these calls, in this order:
//   OnCreated      once, the first time the object is shown in hierarchy (loaded, copied, shown)
//   OnActivated    every time the component becomes active (enabled and shown in hierarchy)
//   OnFirstFrame   once, at the start of the first frame in which it is active, before OnFrame
//   OnPhysicsStep / OnFrame / OnAfterFrame   while active
//   OnDeactivated  every time it stops being active
//   OnDestroyed    once, at the end of the frame in which its object was destroyed
// Contact and pointer calls reach active components only. Overrides must be public: the engine
// looks at which of the per-frame calls a type overrides to keep its dispatch lists short.
#include <functional>
#include <string>
#include <type_traits>

#include "engine/tasks/Task.h"

namespace vx {

class SceneObject;
class Transform;
class Engine;
class Log;
struct Collision;

class Component {
 public:
  virtual ~Component();
  Component& operator=(const Component&) = delete;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  Log& log() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its object shown in hierarchy.
  bool IsActive() const { return active_; }
  bool created() const { return created_; }

  template <class T>
  T* Get() const;

  virtual void OnCreated() {}
  virtual void OnActivated() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnAfterFrame() {}
  virtual void OnTriggerEntered(SceneObject& /*other*/) {}
  virtual void OnTriggerExited(SceneObject& /*other*/) {}
  virtual void OnCollided(const Collision& /*collision*/) {}
  virtual void OnPointerPressed() {}
  virtual void OnImmediateDraw() {}
  virtual void OnDeactivated() {}
  virtual void OnDestroyed() {}

  // Timed tasks end with the component, not when its object is hidden.
  TaskHandle StartTask(Task task);
  void StopTask(TaskHandle& handle);
  bool IsTaskRunning(TaskHandle handle) const;
  // Calls `fn` once after `seconds` of scaled time, unless the component is destroyed first.
  TaskHandle CallAfter(double seconds, std::function<void()> fn);

  enum Calls : unsigned { kFrame = 1, kPhysics = 2, kAfterFrame = 4, kDraw = 8 };
  template <class T>
  static constexpr unsigned CallsOf();

 protected:
  Component() = default;
  // A copy keeps the bound state of the original and none of its engine bookkeeping.
  Component(const Component& other) : enabled_(other.enabled_) {}

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* object_ = nullptr;
  unsigned calls_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool active_ = false;
  bool firstFrameDone_ = false;
  bool destroyed_ = false;
  int slot_[4] = {-1, -1, -1, -1};
  int firstFrameSlot_ = -1;
};

template <class T>
constexpr unsigned Component::CallsOf() {
  unsigned m = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) m |= kFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) m |= kPhysics;
  if constexpr (!std::is_same_v<decltype(&T::OnAfterFrame), void (Component::*)()>)
    m |= kAfterFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnImmediateDraw), void (Component::*)()>) m |= kDraw;
  return m;
}

}  // namespace vx
