// Generates the driving world: the three area scenes, the driving scene City.json (the parts in
// tools/citygen/parts merged, plus the generated roots and controller fields), and the city's
// resources under content/Resources/City. The output is checked in.
//   vx_citygen <repository>           writes what changed
//   vx_citygen --check <repository>   exit status 1 when the checked-in content differs
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tools/ToolFlags.h"
#include "tools/citygen/CityPlan.h"
#include "tools/citygen/Content.h"
#include "tools/citygen/PartsMerge.h"

namespace fs = std::filesystem;
using namespace citygen;

// The world is built and every output handed to `out` before either mode acts on it. Problems
// found on the way end the run with status 1, ahead of both the comparison and the write; bad
// usage gives 2.
int main(int argc, char** argv) {
  if (vx::tools::AnsweredStandardFlag(argc, argv, "vx_citygen",
                                      "usage: vx_citygen [--check] <repository>\n"))
    return 0;
  const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: vx_citygen [--check] <repository>\n");
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  // The repository comes last in both accepted forms, so it is argv[1] when writing and argv[2]
  // after --check.
  const fs::path repo = argv[argc - 1];
  const fs::path tool = repo / "tools/citygen";
  std::vector<std::string> problems;

  std::ifstream in(tool / "description.json");
  // With exceptions turned off, malformed text or a file that did not open gives a discarded
  // value, which the next test catches.
  const Json description = Json::parse(in, nullptr, false);
  if (description.is_discarded() || !description.is_object()) {
    std::fprintf(stderr, "%s: not a JSON object\n", (tool / "description.json").c_str());
    return 1;
  }
  Json parts = MergeParts(tool / "parts", problems);

  World world;
  // The test above proves only that the top level is an object. A JSON error raised while the city
  // is built from it, such as a value of the wrong type, is reported against the description here.
  try {
    BuildCity(description, world, problems);
  } catch (const nlohmann::json::exception& e) {
    std::fprintf(stderr, "%s: %s\n", (tool / "description.json").c_str(), e.what());
    return 1;
  }
  Output out(repo / "content");
  out.Own("Resources/City");
  WriteAreaScenes(world, out);
  WriteResources(world, out);
  WriteDrivingScene(world, std::move(parts), out, problems);
  // Looked at only now, so that one run lists the problems of the parts, the city and the driving
  // scene together.
  if (!problems.empty()) {
    for (const auto& p : problems) std::fprintf(stderr, "citygen: %s\n", p.c_str());
    return 1;
  }

  const auto& s = world.grid.stats();
  std::printf(
      "%zu chunks, %zu meshes, %zu triangles drawn, %zu in colliders; %zu lane nodes, "
      "%zu edges; %zu files, %.1f MB\n",
      s.chunks, s.meshes, s.triangles, s.solidTriangles, world.roads.nodes().size(),
      world.roads.edges().size(), out.fileCount(), static_cast<double>(out.byteCount()) / 1e6);
  // Check mode returns from both its branches, so it never reaches Write below.
  if (check) {
    const auto diff = out.Differences();
    for (const auto& d : diff) std::printf("out of date: %s\n", d.c_str());
    if (!diff.empty()) {
      std::printf("the city content is not what tools/citygen makes: run vx_citygen %s\n",
                  repo.c_str());
      return 1;
    }
    std::printf("the city content is up to date\n");
    return 0;
  }
  const int changed = out.Write();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  std::printf("%d files changed in %.0f ms\n", changed, ms);
  return 0;
}
