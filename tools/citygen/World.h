#pragma once
// What the generator builds before it writes anything: the chunked static geometry of the
// areas, the landmarks, the street-light stands, the lanes of the road graph, the walls at the
// edge of the world and the world's rectangle.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/citygen/ChunkGrid.h"
#include "tools/citygen/Json.h"
#include "tools/citygen/RoadGraphBuilder.h"

namespace citygen {

// The three area scenes, in the order the driving scene streams them in.
struct Area {
  std::string key;    // folder and object names ("PalmSpringCity")
  std::string scene;  // the scene's name ("06-Palm Spring City")
  std::string label;  // for people ("Palm Spring City")
};
inline const Area kAreas[] = {
    {"PalmSpringCity", "06-Palm Spring City", "Palm Spring City"},
    {"SeaPearlTown", "04-Sea Pearl Town", "Sea Pearl Town"},
    {"Airport", "05-Airport", "Airport"},
};

struct Landmark {
  std::string name, id;
  Vec3 position;
  float yaw = 0;  // degrees; 0 faces +z
};

struct LampGroup {
  std::string name;
  std::string light;             // the light template copied at each stand
  std::vector<Landmark> stands;  // where the light of each lamp hangs
};
// The light templates: a street lamp, the two heads of a median's twin lamp post as one light
// between them (nothing stands near enough to the heads to tell the one from two, and it takes
// a pixel half the work), and the tall floodlight masts of the open tarmac.
inline const char* const kStreetLight = "City/StreetLight";
inline const char* const kTwinStreetLight = "City/TwinStreetLight";
inline const char* const kFloodlight = "City/Floodlight";

// A flat shape of the minimap, drawn in the order of its layer (ground, blocks, buildings,
// roads), the same layer in the order added.
struct MapShape {
  int layer;
  std::vector<Vec2> outline;  // convex, in order round its edge
  std::array<std::uint8_t, 4> colour;
};
namespace layer {
constexpr int kGround = 0, kBlocks = 1, kBuildings = 2, kRoads = 3;
}

// Something of an area that moves and so stays an object of its own instead of joining a chunk:
// a turning radar, arrows that scroll. `mesh` is a resource path; a mesh of the generator's own
// is in `World::meshes` under that path, in the object's coordinates.
struct Mover {
  std::string area, name;
  Vec3 position;
  float yaw = 0;  // degrees; 0 faces +z
  std::string mesh, material;
  Json behaviour;  // the component that moves it
};

struct World {
  ChunkGrid grid{100};
  std::vector<Landmark> landmarks;
  std::vector<LampGroup> lamps;
  RoadGraphBuilder roads;
  // The closed outline the invisible walls stand on, in order (x, z).
  std::vector<Vec2> edge;
  Vec2 min, max;  // the world's rectangle (x, z), the minimap's too
  std::vector<MapShape> map;
  std::vector<Mover> movers;
  std::map<std::string, vx::Mesh> meshes;  // the movers' own meshes, by resource path
};

}  // namespace citygen
