/*
 * Holds a slider's value within its range and keeps the fill and handle in step with it. Drags
 * arrive from UiSystem through SetNormalizedValue, which ends in SetValue like a change by code.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace vx {

float Slider::Clamp(float v) const {
  // Content may give the limits in reverse, and std::clamp needs them in order.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamp(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  float next = Clamp(v);
  // An unchanged value runs no listeners, which also ends the loop when two sliders set each
  // other.
  if (next == value_) return;
  value_ = next;
  UpdateVisuals();
  // Copies, as a listener may add or remove listeners while these run.
  const auto calls = onValueChanged;
  const auto code = listeners_;
  const std::string who = "slider \"" + object().name() + "\"";
  for (const auto& c : calls) c.Invoke(log(), who, OpArg(&object()));
  for (const auto& l : code) l.fn(*this);
}

float Slider::normalizedValue() const {
  float range = maxValue - minValue;
  // Works for reversed limits too: from 10 to 0, a value of 2.5 gives 0.75.
  return range == 0 ? 0 : std::clamp((value_ - minValue) / range, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float f) {
  SetValue(minValue + (maxValue - minValue) * (std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0));
}

bool Slider::AcceptsInput() const {
  return interactable && IsActive() && GroupsAllowClicks(object());
}

int Slider::AddListener(std::function<void(Slider&)> fn) {
  listeners_.push_back({nextId_, std::move(fn)});
  return nextId_++;
}

void Slider::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void Slider::OnCreated() {
  // Describe binds value_ directly, so an authored value has not been clamped until here.
  value_ = Clamp(value_);
  UpdateVisuals();
}

void Slider::OnDeactivated() {
  if (auto* ui = engine().system<UiSystem>()) ui->Forget(this);
}

void Slider::UpdateVisuals() {
  const float f = normalizedValue();
  if (fill)
    if (auto* r = fill->Get<UiRect>()) r->anchorMax.x = f;
  if (handle)
    if (auto* r = handle->Get<UiRect>()) r->anchorMin.x = r->anchorMax.x = f;
}

}  // namespace vx
