// Streaming the city in as the driving scene does: the three area scenes loaded asynchronously
// and added, in order, frame after frame until all are live (their meshes read, their chunk
// colliders in the physics world). Headless runs wait for the loader thread each frame, so this
// is the wall time a player waits behind the loading overlay, less the drawing. Goal: 2 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "core/GameTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/PhysicsWorld.h"

namespace vx {
namespace {

const char* const kAreas[] = {"06-Palm Spring City", "04-Sea Pearl Town", "05-Airport"};

void BM_StreamTheCityIn(benchmark::State& state) {
  const auto data = std::filesystem::temp_directory_path() / "vx-city-bench";
  int frames = 0;
  std::size_t renderers = 0, triangles = 0, colliders = 0;
  for (auto _ : state) {
    Engine engine(EngineOptions{VX_CONTENT_DIR, data, nullptr});
    RegisterGameTypes(engine);
    engine.scenes().LoadBuildList();
    std::vector<std::shared_ptr<SceneLoad>> loads;
    for (const char* a : kAreas) loads.push_back(engine.scenes().LoadAsync(a));
    frames = 0;
    while (!std::all_of(loads.begin(), loads.end(), [](auto& l) { return l->isDone(); })) {
      engine.Step(1.0f / 60);
      ++frames;
    }
    engine.Step(1.0f / 60);
    state.PauseTiming();
    renderers = triangles = 0;
    for (auto* r : engine.FindComponents<MeshRenderer>()) {
      ++renderers;
      if (r->mesh()) triangles += r->mesh()->triangleCount();
    }
    colliders = PhysicsWorld::Of(engine)->staticCount();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["renderers"] = static_cast<double>(renderers);
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["colliders"] = static_cast<double>(colliders);
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_StreamTheCityIn)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace vx
