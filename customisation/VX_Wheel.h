#pragma once
// The component on every wheel template: it knows the wheel's rim, caliper, tyre and brake-disk
// objects, resizes the rim, swaps the tyre for the one made for the size and colours rim and
// caliper. Colours go to the shared materials, so every fitted copy of the template shows them.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace vx {

class VX_Wheel : public Component {
 public:
  SceneObject* rim = nullptr;      // its renderer's shared material is the rim colour
  SceneObject* caliper = nullptr;  // likewise the caliper colour
  SceneObject* tire = nullptr;     // the tyre fitted now
  SceneObject* disk = nullptr;     // the brake-disk carrier handed to the car's wheel collider

  // Rim scaled to size `index` of the rim-size list (y and z; x stays), tyre replaced by a
  // fresh copy of that size's tyre at the wheel's origin.
  void ChangeRimSize(int index);
  void ChangeRimColor(Color color);
  void ChangeCaliperColor(Color color);
  Color GetRimColor() const;
  Color GetCaliperColor() const;

  template <class B>
  static void Describe(B& t) {
    t.field("rim", &VX_Wheel::rim)
        .field("caliper", &VX_Wheel::caliper)
        .field("tire", &VX_Wheel::tire)
        .field("disk", &VX_Wheel::disk);
    t.op("ChangeRimSize", &VX_Wheel::ChangeRimSize);
  }
};

}  // namespace vx
