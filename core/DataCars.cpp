/*
 * Builds a profile car from its catalogue entry, copying the starting look and choices into the
 * flat fields of the save record.
 */
#include "core/DataCars.h"

namespace vx {

DataCars::DataCars(const VX_Cars::Cars& e) {
  realName = e.Name;
  // Only an amount of exactly 0 makes the car owned: a price of 500 starts it locked.
  unlocked = e.price.amount == 0;
  // The list is present but empty, which the record keeps distinct from no list at all.
  isWheelUnlocked.emplace();
  equipedWheelIndex = e.initialWheelIndex;
  equipedRimSizeIndex = e.initialRimSizeIndex;
  // The record holds a colour as four separate numbers, so each colour is spread over its own r,
  // g, b and a fields.
  auto put = [](const Color& c, float& r, float& g, float& b, float& a) {
    r = c.r;
    g = c.g;
    b = c.b;
    a = c.a;
  };
  put(e.initialBodyColor, bodyColorR, bodyColorG, bodyColorB, bodyColorA);
  put(e.initialAccessoriesColor, accessoriesColorR, accessoriesColorG, accessoriesColorB,
      accessoriesColorA);
  put(e.initialRimColor, rimColorR, rimColorG, rimColorB, rimColorA);
  put(e.initialCaliperColor, caliperColorR, caliperColorG, caliperColorB, caliperColorA);
  put(e.initialWindowTintColor, windowTintColorR, windowTintColorG, windowTintColorB,
      windowTintColorA);
  put(e.initialInteriorLightColor, interiorLightColorR, interiorLightColorG, interiorLightColorB,
      interiorLightColorA);
  // Truncation toward zero, as a float-to-int conversion does.
  equipedDecalIndex = static_cast<int>(e.initialDecal.x);
  // Cut the same way: 2.9 gives 2 and -0.5 gives 0.
  equipedDecalPattern = static_cast<int>(e.initialDecal.y);
  put(e.initialLEDColor, LEDColorR, LEDColorG, LEDColorB, LEDColorA);
}

}  // namespace vx
