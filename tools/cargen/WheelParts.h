#pragma once
// The parts of a wheel, about the axle (the x axis), the outer face towards -x: the tyre with its
// tread and sidewalls, rims in several spoke styles, the brake disc and the caliper.
#include "Mesh.h"

namespace cargen {

enum class SpokeStyle { Straight, Twin, Curved, Forked };

void Tyre(MeshData& m, float inner, float outer, float width);
// A rim of `radius`: barrel, lip, hub with its nuts, and `spokes` spokes of `style`.
void Rim(MeshData& m, float radius, float width, int spokes, float spokeWidth, SpokeStyle style);
// The disc on its hat, with cooling slots on its face.
void Rotor(MeshData& m);
void Caliper(MeshData& m);

}  // namespace cargen
