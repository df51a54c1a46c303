#pragma once
// The parts of a wheel, about the axle (the x axis), the outer face towards -x: the tyre with its
// tread and sidewalls, rims in several spoke styles, the brake disc and the caliper.
#include "Detail.h"
#include "Mesh.h"

namespace cargen {

enum class SpokeStyle { Straight, Twin, Curved, Forked };

// Where each wheel part goes coarser. The tyre's blocks dip 2% of its radius, so at fifty pixels
// and less the sixteen blocks of the coarse tyre notch its outline by a pixel at most, and under
// forty pixels (a tyre at the chase camera's distance) the blocks would notch it by less than one
// and the plain coarsest tyre (twenty-four steps cutting its corners by under 1%) keeps within a
// third of a pixel. Rims and discs are rings of flat facets that catch the light one by one:
// under sixty pixels twenty-four of them are each too short to read as a flat, under twenty twelve
// are. The caliper's rounded box likewise by its half height.
constexpr DetailSwitch kTyreSwitch{50, 40}, kRoundSwitch{60, 20}, kCaliperSwitch{60, 15};

void Tyre(MeshData& m, float inner, float outer, float width, Detail d);
// A rim of `radius`: barrel, lip, hub with its nuts, and `spokes` spokes of `style`.
void Rim(MeshData& m, float radius, float width, int spokes, float spokeWidth, SpokeStyle style,
         Detail d);
// The disc on its hat, with cooling slots on its face.
void Rotor(MeshData& m, Detail d);
void Caliper(MeshData& m, Detail d);

}  // namespace cargen
