// Writes the missions' side of the city: the part tools/citygen/parts/Missions.json (the mission
// zones and road arrows, the mission screens, and the controller's fields for them), the
// extension templates every mission of the catalogue names under "VX_Mission Extensions/",
// and the parts, pictures and animations they are made of. It reads the catalogue's mission
// assets, the road graph and tools/missiongen/layout.json, and prints what a good driver needs
// for each route. The output is checked in; after `vx_missiongen <repository>` run vx_citygen
// so that the city scene takes the new part.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Art.h"
#include "Layout.h"
#include "Screens.h"
#include "tools/ToolFlags.h"

namespace fs = std::filesystem;
using namespace missiongen;

namespace {

bool ReadJson(const fs::path& p, Json& out) {
  std::ifstream in(p);
  if (!in) return false;
  out = Json::parse(in, nullptr, false);
  return !out.is_discarded();
}

}  // namespace

int main(int argc, char** argv) {
  if (vx::tools::AnsweredStandardFlag(argc, argv, "vx_missiongen",
                                      "usage: vx_missiongen <repository>\n"))
    return 0;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vx_missiongen <repository>\n");
    return 2;
  }
  const fs::path repo = argv[1];
  const fs::path resources = repo / "content/Resources";
  Json layout, graph;
  if (!ReadJson(repo / "tools/missiongen/layout.json", layout) ||
      !ReadJson(resources / "City/RoadGraph.json", graph)) {
    std::fprintf(stderr, "cannot read tools/missiongen/layout.json or the road graph\n");
    return 1;
  }
  Roads roads;
  std::string why;
  if (!roads.Read(graph, why)) {
    std::fprintf(stderr, "road graph: %s\n", why.c_str());
    return 1;
  }
  const std::pair<const char*, const char*> kinds[] = {{"SpeedCamera", "Speed Camera"},
                                                       {"TimeRun", "Time Run"},
                                                       {"Parkour", "Parkour"},
                                                       {"Drift", "Drift"},
                                                       {"CrateBust", "Crate Bust"}};
  std::vector<Mission> missions;
  for (auto [kind, folder] : kinds) {
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(resources / "VX_Assets/Missions" / folder))
      if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
      Mission m{kind, std::string("VX_Assets/Missions/") + folder + "/" + f.stem().string(), {}};
      if (!ReadJson(f, m.asset)) {
        std::fprintf(stderr, "cannot read %s\n", f.string().c_str());
        return 1;
      }
      missions.push_back(std::move(m));
    }
  }

  std::error_code ec;
  fs::remove_all(resources / "VX_Mission Extensions", ec);
  fs::remove_all(resources / "Missions", ec);
  SetResourceRoot(resources);
  WriteIcons();
  WriteAnimations();
  WriteParts();

  Json roots = Json::array(), fields = {{"type", "VX_GameManager"}};
  std::vector<std::string> problems;
  WriteLayout(layout, roads, missions, roots, fields, problems);
  WriteScreens(roots, fields);
  roots.push_back({{"name", "GAME"}, {"components", {fields}}});
  Json part = {{"type", "Scene"},
               {"comment",
                "Written by tools/missiongen: the mission zones, the mission screens and GAME's "
                "mission fields. Change the generator or its layout.json, not this file."},
               {"objects", roots}};
  std::ofstream(repo / "tools/citygen/parts/Missions.json") << part.dump(1) << "\n";
  for (auto& p : problems) std::fprintf(stderr, "problem: %s\n", p.c_str());
  return problems.empty() ? 0 : 1;
}
