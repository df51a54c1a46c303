#pragma once
// Where the body's second UV set lays each panel, shared by the car generator (which unwraps
// the bodies onto it) and the decal generator (which draws the vinyl onto it). v = 1 is the top
// row of a decal picture. Every body has the same metres per texel, so a vinyl has one size on
// every car.
namespace decallayout {

struct Rect {
  float u0, v0, u1, v1;
};

// The left and right flanks: u runs along the car from the rear end (0) to the nose (1),
// v up the flank from kSideLow to kSideHigh metres above the ground.
constexpr Rect kLeft{0.01f, 0.03f, 0.99f, 0.32f};
constexpr Rect kRight{0.01f, 0.355f, 0.99f, 0.645f};
// Bonnet, roof and boot seen from above: u along the car as on the flanks, v across it from
// kTopHalf metres left of the centre line to kTopHalf right.
constexpr Rect kTop{0.01f, 0.68f, 0.99f, 0.97f};
constexpr float kSideLow = 0.1f, kSideHigh = 1.4f, kTopHalf = 1.0f;

}  // namespace decallayout
