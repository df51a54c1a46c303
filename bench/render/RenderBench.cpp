// Whole frames on the GPU at 1280 x 720 under whatever OpenGL the machine has (Mesa's software
// renderer in CI): a frame that only clears, the garage as the game shows it (one car and its
// interface), and 2,000 lit boxes under the sun with its shadow. Each reports its time as a
// multiple of the clear-only frame ("x_clear"), measured in the same run. All three draw at the
// quality level the game starts with (HIGH: full resolution, the sun's shadow, 4x multisampling).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/common/GameApp.h"
#include "engine/app/Application.h"
#include "engine/app/QualitySettings.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderSettings.h"
#include "render/Renderer.h"
#include "render/Window.h"

namespace vx {
namespace {

constexpr int kW = 1280, kH = 720;

struct Gpu {
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::string error;
  Gpu() {
    WindowOptions o;
    o.hidden = true;
    o.width = kW;
    o.height = kH;
    window = Window::Open(o, error);
    if (!window) return;
    renderer = std::make_unique<Renderer>();
    if (!renderer->Init(error)) renderer.reset();
  }
};

Gpu& TheGpu() {
  static Gpu gpu;
  return gpu;
}

double g_clearSeconds = 0;

// Times frames itself: wall time from the first draw to the GPU finishing the last.
double TimeFrames(benchmark::State& state, Engine& engine, bool ratio = true) {
  Gpu& g = TheGpu();
  Application::Of(engine).SetScreenSize(kW, kH);
  g.renderer->Draw(engine, kW, kH);  // uploads, shader warm-up
  g.renderer->Finish();
  double total = 0;
  long frames = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    g.renderer->Draw(engine, kW, kH);
    g.renderer->Finish();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  double perFrame = frames ? total / static_cast<double>(frames) : 0;
  state.counters["ms"] = perFrame * 1000;
  if (ratio && g_clearSeconds > 0) state.counters["x_clear"] = perFrame / g_clearSeconds;
  state.SetLabel(QualitySettings::Of(engine).currentName() + " on " + g.window->glRenderer());
  return perFrame;
}

std::unique_ptr<Engine> EmptyEngine() {
  auto root = std::filesystem::temp_directory_path() / "vx-render-bench";
  return std::make_unique<Engine>(EngineOptions{root, root / "data", nullptr});
}

bool Ready(benchmark::State& state) {
  if (TheGpu().renderer) return true;
  state.SkipWithError(("no OpenGL 3.3: " + TheGpu().error).c_str());
  return false;
}

void BM_ClearOnlyFrame(benchmark::State& state) {
  if (!Ready(state)) return;
  auto e = EmptyEngine();
  auto& cam = e->CreateObject("Camera").Add<Camera>();
  cam.isMain = true;
  cam.clear = CameraClear::Color;
  g_clearSeconds = TimeFrames(state, *e, false);
}
BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The real game, run headless from the boot scene until the garage is up.
void BM_GarageFrame(benchmark::State& state) {
  if (!Ready(state)) return;
  auto data = std::filesystem::temp_directory_path() / "vx-render-bench-data";
  std::filesystem::remove_all(data);
  AppOptions o;
  o.dataDir = data.string();
  o.contentDir = VX_CONTENT_DIR;
  o.seconds = 8;
  o.networkTime = false;
  GameApp app(o);
  app.RunHeadless([&] { Application::Of(app.engine()).SetScreenSize(kW, kH); });
  TimeFrames(state, app.engine());
  const auto& s = TheGpu().renderer->sceneStats();
  state.counters["draws"] = s.drawn;
}
BENCHMARK(BM_GarageFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_TwoThousandLitBoxes(benchmark::State& state) {
  if (!Ready(state)) return;
  auto e = EmptyEngine();
  auto& camObj = e->CreateObject("Camera");
  camObj.transform().SetPosition({0, 40, -60});
  camObj.transform().LookAt({0, 0, 10});
  auto& cam = camObj.Add<Camera>();
  cam.isMain = true;
  cam.farClip = 500;
  auto& sunObj = e->CreateObject("Sun");
  sunObj.transform().SetEulerAngles({50, 30, 0});
  auto& sun = sunObj.Add<Light>();
  sun.kind = LightKind::Directional;
  sun.shadows = true;
  for (int i = 0; i < 4; ++i) {
    auto& lamp = e->CreateObject("Lamp");
    lamp.transform().SetPosition({-30.0f + 20.0f * static_cast<float>(i), 3, 5});
    auto& l = lamp.Add<Light>();
    l.kind = LightKind::Point;
    l.range = 15;
    l.color = Color(1, 0.8f, 0.5f);
  }
  auto box = std::make_shared<Mesh>(Mesh::Box({1, 1, 1}));
  std::shared_ptr<Material> mats[4];
  for (int i = 0; i < 4; ++i) {
    mats[i] = std::make_shared<Material>("Lit");
    mats[i]->SetColor(
        Color(0.3f + 0.2f * static_cast<float>(i), 0.5f, 0.8f - 0.15f * static_cast<float>(i)));
  }
  for (int z = 0; z < 40; ++z)
    for (int x = 0; x < 50; ++x) {
      auto& o = e->CreateObject("Box");
      o.transform().SetPosition(
          {(static_cast<float>(x) - 25) * 1.6f, 0.5f, static_cast<float>(z) * 1.6f});
      auto& r = o.Add<MeshRenderer>();
      r.mesh = box;
      r.SetSharedMaterial(mats[(x + z) % 4]);
    }
  TimeFrames(state, *e);
  state.counters["draws"] = TheGpu().renderer->sceneStats().drawn;
}
BENCHMARK(BM_TwoThousandLitBoxes)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace vx
