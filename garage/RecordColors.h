#pragma once
// The colours of a profile car record, which keeps each as four floats.
#include "core/DataCars.h"
#include "engine/math/Color.h"

namespace vx::record {

inline Color Body(const DataCars& c) {
  return {c.bodyColorR, c.bodyColorG, c.bodyColorB, c.bodyColorA};
}
inline Color Accessories(const DataCars& c) {
  return {c.accessoriesColorR, c.accessoriesColorG, c.accessoriesColorB, c.accessoriesColorA};
}
inline Color Rim(const DataCars& c) { return {c.rimColorR, c.rimColorG, c.rimColorB, c.rimColorA}; }
inline Color Caliper(const DataCars& c) {
  return {c.caliperColorR, c.caliperColorG, c.caliperColorB, c.caliperColorA};
}
inline Color WindowTint(const DataCars& c) {
  return {c.windowTintColorR, c.windowTintColorG, c.windowTintColorB, c.windowTintColorA};
}
inline Color InteriorLight(const DataCars& c) {
  return {c.interiorLightColorR, c.interiorLightColorG, c.interiorLightColorB,
          c.interiorLightColorA};
}
inline Color LED(const DataCars& c) { return {c.LEDColorR, c.LEDColorG, c.LEDColorB, c.LEDColorA}; }

}  // namespace vx::record
