#pragma once
// A value between minValue and maxValue, set by dragging along the slider's rectangle (left is
// the minimum) or by code. Every change of the value runs the listeners: content's
// ("onValueChanged", a list of UiCall; each is passed the slider's object unless it authors its
// own argument), then code's, which receive the slider. Optional `fill` and `handle` objects
// follow the value: the fill's right anchor and the handle's anchors are set to it.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiCall.h"

namespace vx {

class Slider : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  std::vector<UiCall> onValueChanged;
  SceneObject* fill = nullptr;
  SceneObject* handle = nullptr;

  Slider() = default;
  Slider(const Slider& o)
      : Component(o),
        minValue(o.minValue),
        maxValue(o.maxValue),
        wholeNumbers(o.wholeNumbers),
        interactable(o.interactable),
        onValueChanged(o.onValueChanged),
        fill(o.fill),
        handle(o.handle),
        value_(o.value_) {}

  float value() const { return value_; }
  // Clamped to the range (and rounded with wholeNumbers); listeners run when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float f);
  bool AcceptsInput() const;

  int AddListener(std::function<void(Slider&)> fn);
  void RemoveListener(int id);

  void OnCreated() override;
  void OnDeactivated() override;

  template <class B>
  static void Describe(B& t) {
    t.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("interactable", &Slider::interactable)
        .field("value", &Slider::value_)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("fill", &Slider::fill)
        .field("handle", &Slider::handle);
    t.op("SetValue", &Slider::SetValue);
  }

 private:
  float Clamp(float v) const;
  void UpdateVisuals();

  struct Listener {
    int id;
    std::function<void(Slider&)> fn;
  };
  float value_ = 0;
  std::vector<Listener> listeners_;
  int nextId_ = 1;
};

}  // namespace vx
