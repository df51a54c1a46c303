#pragma once
// Where every mission of the catalogue lies in the city, from tools/missiongen/layout.json and
// the road graph: the zones under MissionZones, the road arrows under MissionSigns, and the
// extension templates each mission names ("VX_Mission Extensions/<name>"): checkpoint routes
// along the lanes, parkour courses, crate sets.
#include <filesystem>
#include <string>
#include <vector>

#include "Roads.h"
#include "Ui.h"

namespace missiongen {

struct Mission {
  std::string kind;      // "TimeRun" ...
  std::string resource;  // "VX_Assets/Missions/Time Run/TimeRun_01"
  Json asset;
};

// Appends MissionZones and MissionSigns to `roots` and their bindings to `fields`; writes the
// extension templates. Problems (a mission without a place, a route that cannot be driven in
// its time) go to `problems`.
void WriteLayout(const Json& layout, const Roads& roads, const std::vector<Mission>& missions,
                 Json& roots, Json& fields, std::vector<std::string>& problems);

}  // namespace missiongen
