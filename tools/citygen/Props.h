#pragma once
// The smaller static things of the city: palms, street lamps (their posts are static geometry;
// each lamp's head is a stand of its area's light group), ramps, barriers and cargo. All of it
// merges into the chunks; the trunks, posts, ramps and boxes are solid.
#include <string>

#include "tools/citygen/Rng.h"
#include "tools/citygen/World.h"

namespace citygen {

void Palm(World& world, const std::string& area, Vec2 at, float height, Rng& rng);
// A lamp post at `at` with its arm reaching towards `towards` (a unit direction on the map);
// its light stand joins `group`.
void Lamp(World& world, const std::string& area, Vec2 at, Vec2 towards, LampGroup& group);
// A twin lamp post at `at`, its arms reaching both ways along `side`; one stand between its
// heads joins `group`.
void TwinLamp(World& world, const std::string& area, Vec2 at, Vec2 side, LampGroup& group);
// A floodlight mast at `at`, its lamp head leaning towards `towards`; its stand joins `group`.
void Mast(World& world, const std::string& area, Vec2 at, Vec2 towards, LampGroup& group);
// A ramp rising along `dir` from the middle of its low edge at `start`, standing on `ground`.
void Ramp(World& world, const std::string& area, Vec2 start, Vec2 dir, float length, float width,
          float height, float ground = 0);
// A box of the ramp material (a barrier, a block to jump) or of a cargo paint (0 to 3).
void Barrier(World& world, const std::string& area, Vec2 centre, Vec2 size, float height,
             float yaw);
// A parked airliner, nose along `yaw`; fuselage and wings are solid.
void Airliner(World& world, const std::string& area, Vec2 centre, float yaw);
void Container(World& world, const std::string& area, Vec2 centre, float yaw, int paint,
               float base);

}  // namespace citygen
