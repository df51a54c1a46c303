#include "tools/citygen/CityPlan.h"

#include "tools/citygen/Materials.h"

namespace citygen {

void BuildCity(const Json& /*description*/, World& world, std::vector<std::string>& /*problems*/) {
  // A flat square of grass with one road along +z through the origin.
  const std::string area = kAreas[0].key;
  const float half = 300, road = 4;
  for (float x = -half; x < half; x += world.grid.size())
    for (float z = -half; z < half; z += world.grid.size()) {
      const Vec3 c{x + 50, 0, z + 50};
      const float x1 = x + world.grid.size(), z1 = z + world.grid.size();
      world.grid.Solid(area, c).Ground(x, z, x1, z1, 0, 1);
      if (x1 <= -road || x >= road) {
        world.grid.Render(area, mat::kGrass, c).Ground(x, z, x1, z1, 0, 4);
      } else {
        world.grid.Render(area, mat::kGrass, c).Ground(x, z, -road, z1, 0, 4);
        world.grid.Render(area, mat::kGrass, c).Ground(road, z, x1, z1, 0, 4);
        world.grid.Render(area, mat::kRoad, c).Ground(-road, z, road, z1, 0, 8);
      }
    }
  const float end = half - 20;
  world.roads.Lane({{2, 0, -end}, {2, 0, end}}, 4);
  world.roads.Lane({{-2, 0, end}, {-2, 0, -end}}, 4);
  // Turning places at both ends keep every lane reachable from every other.
  world.roads.Lane({{2, 0, end}, {-2, 0, end}}, 4);
  world.roads.Lane({{-2, 0, -end}, {2, 0, -end}}, 4);
  world.landmarks.push_back({"Spawn", "SpawnPoint", {0, 0.05f, 0}, 0});
  world.min = {-half, -half};
  world.max = {half, half};
  world.edge = {{-half, -half}, {-half, half}, {half, half}, {half, -half}};
}

}  // namespace citygen
