#pragma once
// The colour picker of the customise screens: a hue strip and a saturation/value square, each
// picked by a press, a drag or a click (mouse, finger or script alike), with a marker on each
// and a swatch of the colour picked. Setting it to a colour rebuilds hue, saturation and value
// from that colour; reading it gives the colour picked.
//
// Its parts are objects below its own, bound in content: `hueStrip` and `svSquare` each carry
// a DragArea (and a ColorField to show them), the markers are placed by their UiRect anchors,
// like a slider's handle. The shipped picker (the template "VX_Assets/UI/ColorPicker") names
// them "Hue" and "SV", so outside scripts reach them by path.
//
// A colour with no hue of its own keeps the hue the picker had: a grey (saturation 0) keeps it,
// and black (value 0) keeps the saturation as well, so that raising the value again brings back
// the colour that was there. The alpha of the colour set is kept and read back unchanged.
#include "engine/content/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Hsv.h"
#include "engine/math/Vec.h"

namespace vx {

class ColorField;
class Image;

class ColorPickerWidget : public Component {
 public:
  SceneObject* hueStrip = nullptr;
  SceneObject* svSquare = nullptr;
  SceneObject* hueMarker = nullptr;  // a child of hueStrip
  SceneObject* svMarker = nullptr;   // a child of svSquare
  Image* swatch = nullptr;           // optional

  void SetColor(Color color);
  Color GetColor() const { return color_; }
  Hsv hsv() const { return hsv_; }

  // What a press on the strip or the square does: a place along the strip (0 at its start,
  // red, 1 at its end) or in the square (saturation across, value up), each 0..1.
  void PickHue(float along);
  void PickSaturationValue(Vec2 at);

  void OnCreated() override;

  template <class B>
  static void Describe(B& t) {
    t.field("hueStrip", &ColorPickerWidget::hueStrip)
        .field("svSquare", &ColorPickerWidget::svSquare)
        .field("hueMarker", &ColorPickerWidget::hueMarker)
        .field("svMarker", &ColorPickerWidget::svMarker)
        .field("swatch", &ColorPickerWidget::swatch);
  }

 private:
  void Picked();
  void Refresh();
  bool HueStripVertical() const;

  Hsv hsv_{0, 0, 1};
  Color color_ = Color::White();
};

}  // namespace vx
