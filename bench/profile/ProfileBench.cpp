// Saving and loading a full profile through the store, disk sync and rename included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "core/DataFactoryManager.h"
#include "core/GameTypes.h"
#include "engine/core/Engine.h"

namespace vx {
namespace {

// Each benchmark builds its own fixture before its timed loop, so engine start-up and the first
// save are not measured. The process id in the folder name keeps two runs at once from sharing a
// save file.
struct Fixture {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vx-bench-profile-" + std::to_string(::getpid()));
  std::unique_ptr<Engine> engine;
  DataFactoryManager* store = nullptr;
  Fixture() {
    std::filesystem::create_directories(dir);
    engine = std::make_unique<Engine>(EngineOptions{VX_CONTENT_DIR, dir, nullptr});
    RegisterGameTypes(*engine);
    store = &engine->CreateObject("Profile").Add<DataFactoryManager>();
    for (int i = 0; i < 12; ++i) {
      DataCars c;
      c.realName = "Car " + std::to_string(i);
      // A new car may have no wheel list yet; wheelFlags() creates it before the 30 flags go in.
      c.wheelFlags().assign(30, false);
      store->cars.push_back(c);
    }
    store->speedCameraComplete.assign(5, true);
    store->timeRunComplete.assign(4, true);
    store->parkourComplete.assign(3, true);
    store->driftComplete.assign(3, true);
    store->crateBustComplete.assign(2, true);
    // Puts a file on disk first, so the load benchmark decodes a profile instead of taking the
    // missing-file path.
    store->Save();
  }
  ~Fixture() {
    // The engine goes before the data folder it was given is removed.
    engine.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_ProfileSave(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) benchmark::DoNotOptimize(f.store->Save());
}
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMicrosecond);

void BM_ProfileLoad(benchmark::State& state) {
  Fixture f;
  // FromRecord clears the cars before refilling them, so the profile stays at 12 cars however many
  // iterations run.
  for (auto _ : state) f.store->Load();
}
BENCHMARK(BM_ProfileLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vx
