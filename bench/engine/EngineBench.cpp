// Frame dispatch, waiting tasks, template copies and scene loading of the engine core, and the
// main thread's work for a frame of a large static world: finding what the camera sees.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/common/BoxStreet.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderRegistry.h"

namespace vx {
namespace {

// Times the engine core in worlds that each benchmark builds before its timed loop. Spinner gives
// objects a per-frame callback and Sleeper gives tasks that never come due; both do almost
// nothing, so the engine's own cost dominates. MakeEngine registers Spinner by name, which lets
// the generated scene file use it as a component.
struct Spinner : Component {
  float angle = 0;
  void OnFrame() override { angle += 1; }
};

struct Sleeper : Component {
  // At 60 steps a second, 1e9 seconds is 6e10 steps, so the task stays suspended for the whole
  // run.
  Task Wait() { co_await Seconds(1e9); }
};

// `root` is the content folder and the data folder lies below it, so a caller that removes `root`
// clears both.
std::unique_ptr<Engine> MakeEngine(const std::filesystem::path& root = "/tmp") {
  auto e = std::make_unique<Engine>(EngineOptions{root, root / "data", nullptr});
  e->types().AddComponent<Spinner>("Spinner");
  return e;
}

void BM_FrameDispatch10kObjects1kUpdating(benchmark::State& state) {
  auto e = MakeEngine();
  for (int i = 0; i < 10000; ++i) {
    auto& o = e->CreateObject("o" + std::to_string(i));
    if (i % 10 == 0) o.Add<Spinner>();
  }
  // Stepped once untimed, so first-frame work on the new objects stays out of the figure.
  e->Step(1 / 60.0f);
  for (auto _ : state) e->Step(1 / 60.0f);
}
BENCHMARK(BM_FrameDispatch10kObjects1kUpdating)->Unit(benchmark::kMicrosecond);

void BM_Frame1kWaitingTasks(benchmark::State& state) {
  auto e = MakeEngine();
  auto& o = e->CreateObject("tasks");
  auto& s = o.Add<Sleeper>();
  for (int i = 0; i < 1000; ++i) s.StartTask(s.Wait());
  e->Step(1 / 60.0f);
  for (auto _ : state) e->Step(1 / 60.0f);
}
BENCHMARK(BM_Frame1kWaitingTasks)->Unit(benchmark::kMicrosecond);

void BM_Copy200ObjectTemplate(benchmark::State& state) {
  auto e = MakeEngine();
  auto& root = e->CreateObject("car");
  root.Hide();
  for (int i = 0; i < 199; ++i) {
    // The first 20 parts hang on the root and the other 179 under those: part 25 goes under child
    // 5. The 20 must be made first, or child(i % 20) would have nothing to find.
    auto& c = e->CreateObject("part" + std::to_string(i), i < 20 ? &root : root.child(i % 20));
    if (i % 4 == 0) c.Add<Spinner>();
  }
  for (auto _ : state) {
    SceneObject* copy = e->Copy(root, Vec3(1, 2, 3), Quat());
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    // Destruction takes effect as a frame ends, so the untimed step keeps copies from piling up
    // between iterations.
    e->Destroy(copy);
    e->Step(0.016f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Copy200ObjectTemplate)->Unit(benchmark::kMicrosecond);

// 100,000 boxes on a 3.2 km square, a camera at street height seeing 200 m ahead: the frame's
// engine step and the view's query of the renderer's registry, as the front end makes it.
void BM_Frame100kStaticObjectsFewHundredInView(benchmark::State& state) {
  auto e = MakeEngine();
  std::vector<std::shared_ptr<Material>> paints;
  for (int i = 0; i < 8; ++i) paints.push_back(std::make_shared<Material>("Lit"));
  Camera& cam = bench::LayBoxStreet(*e, paints);
  RenderRegistry& registry = RenderRegistry::Of(*e);
  auto seen = [&] {
    const Transform& t = cam.transform();
    // The view matrix is the inverse of the camera's pose, built from position and rotation alone.
    Mat4 view = (Mat4::Translation(t.position()) * Mat4::Rotation(t.rotation())).Inverse();
    Frustum f = Frustum::Of(
        Mat4::Perspective(cam.fieldOfView, 16.0f / 9, cam.nearClip, cam.farClip) * view);
    registry.Update();
    int n = 0;
    registry.Query(f, [&](const RenderRegistry::Entry&) { ++n; });
    return n;
  };
  e->Step(1 / 60.0f);
  seen();
  int inView = 0;
  for (auto _ : state) {
    e->Step(1 / 60.0f);
    inView = seen();
  }
  state.counters["in_view"] = inView;
  state.counters["objects"] = static_cast<double>(registry.rendererCount());
}
BENCHMARK(BM_Frame100kStaticObjectsFewHundredInView)->Unit(benchmark::kMicrosecond);

void BM_Load10kObjectSceneFile(benchmark::State& state) {
  auto root = std::filesystem::temp_directory_path() / "vx-bench-scene";
  std::filesystem::create_directories(root / "Scenes");
  {
    // The enclosing block closes the stream, so the whole file is written out before LoadNow reads
    // it.
    std::ofstream f(root / "Scenes" / "Big.json");
    f << R"({"type": "Scene", "objects": [)";
    // 1,000 blocks with 9 children each make 10,000 objects, 9,000 of them with a Spinner.
    for (int i = 0; i < 1000; ++i) {
      f << (i ? "," : "") << R"({"name": "block)" << i << R"(", "position": [)" << i
        << R"(, 0, 0], "children": [)";
      for (int k = 0; k < 9; ++k)
        f << (k ? "," : "") << R"({"name": "c)" << k << R"(", "position": [0, )" << k
          << R"(, 0], "components": [{"type": "Spinner"}]})";
      f << "]}";
    }
    f << "]}";
  }
  auto e = MakeEngine(root);
  for (auto _ : state) {
    Scene* s = e->scenes().LoadNow("Big");
    benchmark::DoNotOptimize(s);
  }
  // The engine goes before the folder that holds its content and data.
  e.reset();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_Load10kObjectSceneFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vx
