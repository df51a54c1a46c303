#pragma once
// The buildings of the city, each solid for the physics: office and apartment towers on the
// lit building material (their windows glow at night), small houses with tiled roofs, hangars
// and the airport terminal with its control tower. Footprints are rectangles on the map.
#include <string>

#include "tools/citygen/Rng.h"
#include "tools/citygen/World.h"

namespace citygen {

struct Footprint {
  float x0, z0, x1, z1;
  float width() const { return x1 - x0; }
  float depth() const { return z1 - z0; }
  Vec2 centre() const { return {(x0 + x1) / 2, (z0 + z1) / 2}; }
};

// A tower from `base` up by `height`: facade band 0 to 2, shifted `bay` bays across, with roof
// boxes; with `crown` it steps in near the top.
void Tower(World& world, const std::string& area, Footprint f, float base, float height, int band,
           int bay, bool crown, Rng& rng);
// A house of `floors` 3 m floors in one of the four house colours, roof ridge along its
// longer side.
void House(World& world, const std::string& area, Footprint f, int floors, int colour);
// A hangar with a barrel roof, its doors facing -z or +z (`doorsNorth`).
void Hangar(World& world, const std::string& area, Footprint f, float height, bool doorsNorth);
// A glass box, walls of facade band 0 without a lobby floor (terminal, control tower cab).
void GlassBox(World& world, const std::string& area, Footprint f, float base, float height);

}  // namespace citygen
