/*
 * Keeps the picked colour in two forms, color_ and hsv_, and sets the picker's parts from them.
 * The DragArea listeners lead to PickHue and PickSaturationValue, which change hsv_ and let Picked
 * derive color_; SetColor works the other way round. Both ways end in Refresh, which skips parts
 * that are not bound.
 */
#include "platform/colorpicker/ColorPickerWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/ColorField.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace vx {

void ColorPickerWidget::OnCreated() {
  // The parts are below this object, so they go with it and the listeners never outlive it.
  if (auto* area = hueStrip ? hueStrip->Get<DragArea>() : nullptr)
    area->AddListener([this](Vec2 at) { PickHue(HueStripVertical() ? at.y : at.x); });
  if (auto* area = svSquare ? svSquare->Get<DragArea>() : nullptr)
    area->AddListener([this](Vec2 at) { PickSaturationValue(at); });
  Refresh();
}

void ColorPickerWidget::SetColor(Color color) {
  color_ = color;
  const Hsv next = RgbToHsv(color);
  // Setting black over hue 120 and saturation 1 changes only the value, to 0; a grey then sets
  // saturation 0 but still leaves hue 120.
  if (next.v > 0) {
    if (next.s > 0) hsv_.h = next.h;
    hsv_.s = next.s;
  }
  hsv_.v = next.v;
  Refresh();
}

void ColorPickerWidget::PickHue(float along) {
  // The far end gives 360 rather than 0, so Refresh leaves the marker there instead of jumping it
  // to the start.
  hsv_.h = std::clamp(along, 0.0f, 1.0f) * 360;
  Picked();
}

void ColorPickerWidget::PickSaturationValue(Vec2 at) {
  hsv_.s = std::clamp(at.x, 0.0f, 1.0f);
  hsv_.v = std::clamp(at.y, 0.0f, 1.0f);
  Picked();
}

void ColorPickerWidget::Picked() {
  color_ = HsvToRgb(hsv_, color_.a);
  Refresh();
}

bool ColorPickerWidget::HueStripVertical() const {
  const ColorField* f = hueStrip ? hueStrip->Get<ColorField>() : nullptr;
  // A strip without a ColorField counts as vertical.
  return !f || f->vertical;
}

void ColorPickerWidget::Refresh() {
  if (auto* field = svSquare ? svSquare->Get<ColorField>() : nullptr) field->hue = hsv_.h;
  if (auto* r = hueMarker ? hueMarker->Get<UiRect>() : nullptr) {
    const float along = hsv_.h / 360;
    // Only the axis along the strip is set; the other keeps the anchors it had.
    if (HueStripVertical())
      r->anchorMin.y = r->anchorMax.y = along;
    else
      r->anchorMin.x = r->anchorMax.x = along;
  }
  if (auto* r = svMarker ? svMarker->Get<UiRect>() : nullptr) {
    r->anchorMin = r->anchorMax = Vec2{hsv_.s, hsv_.v};
  }
  // The swatch shows the colour itself, whatever opacity it carries for the car.
  if (swatch) swatch->color = color_.WithAlpha(1);
}

}  // namespace vx
