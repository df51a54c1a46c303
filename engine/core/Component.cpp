/*
 * Links a component to the engine through its owning object. Accessors and task calls need that
 * object, while the destructor and SetEnabled also work before one is set.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"

namespace vx {

Component::~Component() {
  if (object_) object_->engine().tasks().StopAllOf(this);
}

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }
Log& Component::log() const { return object_->engine().log(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On a hidden object only the flag changes; the engine reads it when the object's state is next
  // evaluated.
  if (object_ && object_->IsShown()) object_->engine().ComponentStateChanged(*this);
}

TaskHandle Component::StartTask(Task task) {
  return object_->engine().tasks().Start(std::move(task), this);
}

void Component::StopTask(TaskHandle& handle) {
  if (handle) object_->engine().tasks().Stop(handle);
  // Cleared so that a second StopTask with this handle does nothing.
  handle = {};
}

bool Component::IsTaskRunning(TaskHandle handle) const {
  return object_->engine().tasks().IsRunning(handle);
}

TaskHandle Component::CallAfter(double seconds, std::function<void()> fn) {
  return StartTask(DelayedCall(seconds, std::move(fn)));
}

}  // namespace vx
