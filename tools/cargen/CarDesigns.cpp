// The twelve bodies of the catalogue, one class each. The numbers are a designer's: the top line
// and underside as heights along the car from the tail (t = 0) to the nose (t = 1), the plan as a
// share of half the width, then the greenhouse and the class's details.
#include <string>

#include "CarBody.h"

namespace cargen {
namespace {

// The initializer is positional, so its values must follow the field order of BodyDesign: names,
// three curves, then seven bare floats: squareness, tumble, windscreen, roofFront, roofRear,
// rearWindow, roofHeight. Swapping two of those floats still compiles and only shows in the shape.
// Here 5 and 0.08 shape the section, 0.62, 0.56, 0.36 and 0.3 run backwards along the car from the
// windscreen base to the rear window base, and 1.42 is the roof in metres. Fields with defaults
// are set by name afterwards.
BodyDesign Classic() {
  BodyDesign d{
      "VX_Falcon",
      "classic saloon",
      {{0, 0.78f}, {0.03f, 0.92f}, {0.25f, 0.96f}, {0.62f, 0.98f}, {0.95f, 0.95f}, {1, 0.82f}},
      {{0, 0.38f}, {0.06f, 0.3f}, {0.94f, 0.3f}, {1, 0.38f}},
      {{0, 0.9f}, {0.04f, 0.97f}, {0.5f, 1}, {0.96f, 0.97f}, {1, 0.9f}},
      5,
      0.08f,
      0.62f,
      0.56f,
      0.36f,
      0.3f,
      1.42f};
  d.glassWidth = 0.88f;
  // The roof's share of the half width follows from both glass values: 0.88 * (1 - 0.16) is about
  // 0.74, against 0.67 with the defaults.
  d.glassTumble = 0.16f;
  d.head = Lamp::Round;
  d.tail = Lamp::Square;
  return d;
}

// The roof runs back to t = 0.1 and the rear window ends at 0.04, almost at the tail, so there is
// no boot deck behind the glass. The glass proportions and headlamps stay at their defaults.
BodyDesign Hatchback() {
  BodyDesign d{
      "VX_Kestrel",
      "hatchback",
      {{0, 0.82f}, {0.03f, 0.95f}, {0.1f, 0.98f}, {0.6f, 0.95f}, {0.9f, 0.88f}, {1, 0.72f}},
      {{0, 0.4f}, {0.05f, 0.3f}, {0.95f, 0.3f}, {1, 0.4f}},
      {{0, 0.92f}, {0.05f, 0.98f}, {0.5f, 1}, {0.93f, 0.97f}, {1, 0.86f}},
      4,
      0.1f,
      0.66f,
      0.55f,
      0.1f,
      0.04f,
      1.46f};
  d.tail = Lamp::Square;
  d.wing = Wing::Roof;
  return d;
}

// The four greenhouse positions must still be given for an open car. The roof is squeezed to a
// sliver, from 0.565 to 0.56, so that they keep their falling order.
BodyDesign Roadster() {
  BodyDesign d{
      "VX_Halcyon",
      "roadster",
      {{0, 0.7f}, {0.04f, 0.84f}, {0.25f, 0.86f}, {0.6f, 0.84f}, {0.9f, 0.8f}, {1, 0.62f}},
      {{0, 0.36f}, {0.06f, 0.26f}, {0.94f, 0.26f}, {1, 0.34f}},
      {{0, 0.86f}, {0.06f, 0.96f}, {0.2f, 1}, {0.5f, 0.94f}, {0.8f, 1}, {0.95f, 0.95f}, {1, 0.82f}},
      3.2f,
      0.18f,
      0.6f,
      0.565f,
      0.56f,
      0.55f,
      1.14f};
  // Marks the car as having no roof; the 1.14 above then gives the height of its low windscreen.
  d.open = true;
  d.glassWidth = 0.84f;
  d.glassTumble = 0.12f;
  d.head = Lamp::Round;
  d.tail = Lamp::Round;
  return d;
}

// The underside sits at 0.42 m between the bumpers, against 0.3 m or less on the saloons, and
// rises to 0.5 m at both ends.
BodyDesign Suv() {
  BodyDesign d{
      "VX_Onyx",
      "SUV",
      {{0, 0.95f}, {0.03f, 1.08f}, {0.1f, 1.12f}, {0.62f, 1.1f}, {0.95f, 1.05f}, {1, 0.9f}},
      {{0, 0.5f}, {0.05f, 0.42f}, {0.95f, 0.42f}, {1, 0.5f}},
      {{0, 0.94f}, {0.04f, 0.99f}, {0.5f, 1}, {0.96f, 0.99f}, {1, 0.93f}},
      6,
      0.06f,
      0.68f,
      0.6f,
      0.06f,
      0.03f,
      1.78f};
  d.glassWidth = 0.9f;
  d.glassTumble = 0.12f;
  d.head = Lamp::Square;
  d.tail = Lamp::Square;
  d.bullBar = true;
  d.roofRack = true;
  // Replaces the default of 0.05 with a wider gap.
  d.archGap = 0.09f;
  return d;
}

// Nothing is overridden, so this car shows what the defaults give: wide lamps at both ends, no
// wing and upright headlamps. Changing a default in BodyDesign changes this body too.
BodyDesign Saloon() {
  BodyDesign d{"VX_Nimbus",
               "saloon",
               {{0, 0.78f},
                {0.03f, 0.92f},
                {0.2f, 0.96f},
                {0.27f, 0.97f},
                {0.65f, 0.93f},
                {0.92f, 0.86f},
                {1, 0.7f}},
               {{0, 0.38f}, {0.06f, 0.27f}, {0.94f, 0.27f}, {1, 0.36f}},
               {{0, 0.9f}, {0.05f, 0.97f}, {0.5f, 1}, {0.95f, 0.96f}, {1, 0.86f}},
               4,
               0.12f,
               0.64f,
               0.52f,
               0.33f,
               0.24f,
               1.42f};
  return d;
}

// The plan narrows to 0.95 at the middle between full-width points at t = 0.18 and 0.82, which
// gives the flanks a waist.
BodyDesign Rally() {
  BodyDesign d{
      "VX_Stinger",
      "rally car",
      {{0, 0.82f}, {0.03f, 0.96f}, {0.1f, 0.99f}, {0.62f, 0.95f}, {0.9f, 0.88f}, {1, 0.72f}},
      {{0, 0.4f}, {0.05f, 0.32f}, {0.95f, 0.32f}, {1, 0.4f}},
      {{0, 0.92f},
       {0.05f, 0.99f},
       {0.18f, 1},
       {0.5f, 0.95f},
       {0.82f, 1},
       {0.95f, 0.97f},
       {1, 0.86f}},
      4.5f,
      0.12f,
      0.65f,
      0.54f,
      0.12f,
      0.06f,
      1.42f};
  d.head = Lamp::Round;
  d.tail = Lamp::Wide;
  d.wing = Wing::Tall;
  d.scoop = true;
  d.archGap = 0.07f;
  return d;
}

// The rear window falls from the roof at t = 0.3 to its base at 0.1, a fifth of the car's length,
// where the classic saloon takes 0.06.
BodyDesign Muscle() {
  BodyDesign d{
      "VX_Cinder",
      "muscle car",
      {{0, 0.82f}, {0.03f, 0.92f}, {0.12f, 0.94f}, {0.58f, 0.95f}, {0.95f, 0.93f}, {1, 0.8f}},
      {{0, 0.38f}, {0.05f, 0.28f}, {0.95f, 0.28f}, {1, 0.36f}},
      {{0, 0.92f}, {0.05f, 0.98f}, {0.5f, 1}, {0.96f, 0.98f}, {1, 0.92f}},
      5.5f,
      0.1f,
      0.56f,
      0.47f,
      0.3f,
      0.1f,
      1.3f};
  d.head = Lamp::Round;
  d.tail = Lamp::Wide;
  d.wing = Wing::Duck;
  d.scoop = true;
  return d;
}

BodyDesign Coupe() {
  BodyDesign d{
      "VX_Ember",
      "coupé",
      {{0, 0.74f}, {0.03f, 0.86f}, {0.18f, 0.9f}, {0.62f, 0.86f}, {0.92f, 0.78f}, {1, 0.62f}},
      {{0, 0.36f}, {0.06f, 0.25f}, {0.94f, 0.25f}, {1, 0.33f}},
      {{0, 0.88f}, {0.06f, 0.97f}, {0.5f, 1}, {0.94f, 0.96f}, {1, 0.84f}},
      3.5f,
      0.15f,
      0.64f,
      0.5f,
      0.3f,
      0.2f,
      1.3f};
  d.glassWidth = 0.82f;
  d.glassTumble = 0.25f;
  d.head = Lamp::Slim;
  d.tail = Lamp::Slim;
  d.wing = Wing::Lip;
  // Between the two ends of the range: 0 lays the lamps from ahead, 1 from above the nose.
  d.lampTilt = 0.4f;
  return d;
}

BodyDesign Estate() {
  BodyDesign d{
      "VX_Quasar",
      "estate",
      {{0, 0.8f}, {0.03f, 0.94f}, {0.1f, 0.97f}, {0.65f, 0.93f}, {0.92f, 0.86f}, {1, 0.7f}},
      {{0, 0.38f}, {0.05f, 0.28f}, {0.95f, 0.28f}, {1, 0.36f}},
      {{0, 0.92f}, {0.05f, 0.98f}, {0.5f, 1}, {0.95f, 0.96f}, {1, 0.86f}},
      4.5f,
      0.1f,
      0.65f,
      0.53f,
      0.06f,
      0.03f,
      1.46f};
  d.tail = Lamp::Square;
  d.wing = Wing::Roof;
  d.roofRack = true;
  return d;
}

// The top line drops from 0.76 m at t = 0.86 to 0.52 m at the nose, so the front is low and
// sloping.
BodyDesign Supercar() {
  BodyDesign d{"VX_Vortex",
               "supercar",
               {{0, 0.8f},
                {0.03f, 0.88f},
                {0.2f, 0.9f},
                {0.38f, 0.88f},
                {0.62f, 0.8f},
                {0.86f, 0.76f},
                {0.96f, 0.64f},
                {1, 0.52f}},
               {{0, 0.3f}, {0.05f, 0.22f}, {0.95f, 0.22f}, {1, 0.28f}},
               {{0, 0.9f},
                {0.06f, 0.99f},
                {0.25f, 1},
                {0.5f, 0.94f},
                {0.8f, 0.98f},
                {0.95f, 0.94f},
                {1, 0.8f}},
               3,
               0.2f,
               0.68f,
               0.54f,
               0.38f,
               0.27f,
               1.14f};
  d.glassWidth = 0.74f;
  // Gives the narrowest roof of the set: 0.74 * (1 - 0.3) is about 0.52 of the half width.
  d.glassTumble = 0.3f;
  d.head = Lamp::Slim;
  d.tail = Lamp::Slim;
  d.wing = Wing::Tall;
  // The steepest tilt of the set, to go with the sloping nose.
  d.lampTilt = 0.8f;
  return d;
}

// The cab ends at t = 0.45, and its rear window is nearly upright, covering only 0.02 of the
// length. The top line is level at 1.08 m from 0.02 to 0.5, so it is flat along the whole stretch
// behind the cab.
BodyDesign Pickup() {
  BodyDesign d{
      "VX_Titan",
      "pick-up",
      {{0, 0.98f}, {0.02f, 1.08f}, {0.5f, 1.08f}, {0.62f, 1.06f}, {0.95f, 1.02f}, {1, 0.9f}},
      {{0, 0.5f}, {0.04f, 0.42f}, {0.96f, 0.42f}, {1, 0.5f}},
      {{0, 0.96f}, {0.03f, 0.99f}, {0.5f, 1}, {0.96f, 0.99f}, {1, 0.94f}},
      6.5f,
      0.05f,
      0.72f,
      0.66f,
      0.47f,
      0.45f,
      1.8f};
  d.glassWidth = 0.9f;
  d.glassTumble = 0.1f;
  d.head = Lamp::Square;
  d.tail = Lamp::Square;
  d.wing = Wing::RollBar;
  // The bed lies behind the cab, so moving rearWindow also changes the length left for it.
  d.bed = true;
  d.bullBar = true;
  d.archGap = 0.09f;
  return d;
}

BodyDesign Sports() {
  BodyDesign d{
      "VX_Aether",
      "sports car",
      {{0, 0.78f}, {0.03f, 0.88f}, {0.15f, 0.9f}, {0.6f, 0.84f}, {0.93f, 0.74f}, {1, 0.58f}},
      {{0, 0.34f}, {0.05f, 0.24f}, {0.95f, 0.24f}, {1, 0.3f}},
      {{0, 0.88f},
       {0.06f, 0.98f},
       {0.22f, 1},
       {0.5f, 0.95f},
       {0.8f, 0.99f},
       {0.95f, 0.94f},
       {1, 0.82f}},
      3.3f,
      0.18f,
      0.6f,
      0.48f,
      0.3f,
      0.14f,
      1.24f};
  d.glassWidth = 0.8f;
  d.glassTumble = 0.28f;
  d.head = Lamp::Slim;
  d.tail = Lamp::Slim;
  d.wing = Wing::Tall;
  d.lampTilt = 0.6f;
  return d;
}

}  // namespace

// Matches the whole name, case included, and returns null when nothing fits, so callers must
// check. A new design needs its own entry in the array as well as its function.
const BodyDesign* FindDesign(const std::string& car) {
  // Built once, on the first call, and kept until the program exits, so returned pointers stay
  // valid between calls and the same car gives the same address.
  static const BodyDesign designs[] = {Classic(), Hatchback(), Roadster(), Suv(),
                                       Saloon(),  Rally(),     Muscle(),   Coupe(),
                                       Estate(),  Supercar(),  Pickup(),   Sports()};
  // The loop variable must stay a reference: with a copy, the address returned below would dangle.
  for (const BodyDesign& d : designs)
    if (car == d.car) return &d;
  return nullptr;
}

}  // namespace cargen
