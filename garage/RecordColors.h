/*
 * Lets one Read and one Write serve seven colours, by describing each colour as a set of four
 * member pointers. Code that handles colours generically passes a table such as kBody, while the
 * short named readers suit callers that want one fixed colour.
 */
#pragma once
// The colours of a profile car record, which keeps each as four floats.
#include "core/DataCars.h"
#include "engine/math/Color.h"

namespace vx::record {

// The four members that hold one colour.
struct Channels {
  // These point into the base record. Naming an inherited field through DataCars still gives a
  // pointer typed on the class that declares it, so a field declared in DataCars itself would not
  // convert to this type.
  float nrbf::CarRecord::*r;
  float nrbf::CarRecord::*g;
  float nrbf::CarRecord::*b;
  float nrbf::CarRecord::*a;
};

// The order is r, g, b, a. All four pointers have the same type, so a swapped pair would compile
// and silently exchange channels.
inline constexpr Channels kBody{&DataCars::bodyColorR, &DataCars::bodyColorG, &DataCars::bodyColorB,
                                &DataCars::bodyColorA};
inline constexpr Channels kAccessories{&DataCars::accessoriesColorR, &DataCars::accessoriesColorG,
                                       &DataCars::accessoriesColorB, &DataCars::accessoriesColorA};
inline constexpr Channels kRim{&DataCars::rimColorR, &DataCars::rimColorG, &DataCars::rimColorB,
                               &DataCars::rimColorA};
inline constexpr Channels kCaliper{&DataCars::caliperColorR, &DataCars::caliperColorG,
                                   &DataCars::caliperColorB, &DataCars::caliperColorA};
inline constexpr Channels kWindowTint{&DataCars::windowTintColorR, &DataCars::windowTintColorG,
                                      &DataCars::windowTintColorB, &DataCars::windowTintColorA};
inline constexpr Channels kInteriorLight{
    &DataCars::interiorLightColorR, &DataCars::interiorLightColorG, &DataCars::interiorLightColorB,
    &DataCars::interiorLightColorA};
inline constexpr Channels kLED{&DataCars::LEDColorR, &DataCars::LEDColorG, &DataCars::LEDColorB,
                               &DataCars::LEDColorA};

inline Color Read(const DataCars& c, const Channels& k) { return {c.*k.r, c.*k.g, c.*k.b, c.*k.a}; }
// Changes only the record in memory and stores the channels unclamped; saving the profile is left
// to the caller.
inline void Write(DataCars& c, const Channels& k, Color v) {
  c.*k.r = v.r;
  c.*k.g = v.g;
  c.*k.b = v.b;
  c.*k.a = v.a;
}

inline Color Body(const DataCars& c) { return Read(c, kBody); }
inline Color Accessories(const DataCars& c) { return Read(c, kAccessories); }
inline Color Rim(const DataCars& c) { return Read(c, kRim); }
inline Color Caliper(const DataCars& c) { return Read(c, kCaliper); }
inline Color WindowTint(const DataCars& c) { return Read(c, kWindowTint); }
inline Color InteriorLight(const DataCars& c) { return Read(c, kInteriorLight); }
inline Color LED(const DataCars& c) { return Read(c, kLED); }

}  // namespace vx::record
