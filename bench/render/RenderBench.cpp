// Whole frames on the GPU at 1280 x 720 under whatever OpenGL the machine has (Mesa's software
// renderer in CI), at each quality level (the last part of each name): a frame that only
// clears, the garage as the game shows it (one car and its interface, nothing over them), the city
// as the game shows it (the car at the spawn point with all three areas streamed in, the chase
// camera and the HUD) by day and by night with the street lights on, 2,000 lit boxes under the sun
// with its shadow, and a world of 100,000 boxes of which a few hundred are in view. Each reports
// its wall time per frame ("ms", the GPU finished), the main thread's CPU time per frame
// ("cpu_ms", the benchmark's CPU column too), the CPU time of all the threads per frame, the
// driver's shading threads included ("all_cpu_ms": the work, which a loaded machine stretches
// less than the wall time), and its time as a multiple of the clear-only frame at the same
// level, measured in the same run ("x_clear"); the city frames also their CPU time over the
// garage frame's at the same level ("x_garage_cpu") and the night frame its time over the day
// frame's ("x_day"; "x_day_work": its all_cpu_ms over the day frame's). The driving
// city frame is the day frame with the player's car (and the chase camera with it) moved along
// the road before every frame, back and forth, so its shadow moves ("x_city": over the standing
// day frame; "shadow_casters": casters drawn into the sun's shadow map per frame).
// Multisampling is the renderer's default: off on a software renderer.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

#include "bench/common/BoxStreet.h"
#include "bench/common/CitySession.h"
#include "bench/common/GameSession.h"
#include "engine/app/Application.h"
#include "engine/app/QualitySettings.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderRegistry.h"
#include "engine/graphics/RenderSettings.h"
#include "render/Renderer.h"
#include "render/Window.h"

namespace vx {
namespace {

constexpr int kW = 1280, kH = 720;
const char* const kLevels[] = {"LOW", "MID", "HIGH"};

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

const Engine* g_clearEngine = nullptr;  // the clear-only frame's, which has no ratio of its own

double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double ThreadCpuSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

struct FrameTimes {
  double wall = 0, cpu = 0;  // seconds per frame
  double all = 0;            // CPU seconds per frame of every thread, the driver's included
};

// Per level, the clear-only frame's wall time, the garage frame's CPU time and the city frame's
// times by day, of this run.
std::map<std::string, double> g_clearSeconds, g_garageCpu;
std::map<std::string, FrameTimes> g_cityDay;

// Times frames itself: wall time from the first draw to the GPU finishing the last.
// `beforeFrame`, untimed, runs before each of them.
FrameTimes TimeFrames(benchmark::State& state, Engine& engine, const std::string& level,
                      const std::function<void()>& beforeFrame = {}) {
  Gpu& g = TheGpu();
  auto& quality = QualitySettings::Of(engine);
  quality.SetLevel(quality.IndexOf(level));
  Application::Of(engine).SetScreenSize(kW, kH);
  g.renderer->Draw(engine, kW, kH);  // uploads, shader warm-up
  g.renderer->Finish();
  double wall = 0, cpu = 0, all = 0;
  long frames = 0;
  int shadowCasters = 0;
  for (auto _ : state) {
    if (beforeFrame) beforeFrame();
    auto t0 = std::chrono::steady_clock::now();
    double c0 = ThreadCpuSeconds(), a0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    g.renderer->Draw(engine, kW, kH);
    g.renderer->Finish();
    cpu += ThreadCpuSeconds() - c0;
    all += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - a0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    shadowCasters += g.renderer->sceneStats().shadowCasters;
    ++frames;
  }
  FrameTimes t;
  if (frames) {
    const auto n = static_cast<double>(frames);
    t = {wall / n, cpu / n, all / n};
  }
  state.counters["ms"] = t.wall * 1000;
  state.counters["cpu_ms"] = t.cpu * 1000;
  state.counters["all_cpu_ms"] = t.all * 1000;
  if (g_clearSeconds.count(level) && &engine != g_clearEngine)
    state.counters["x_clear"] = t.wall / g_clearSeconds[level];
  const SceneStats& s = g.renderer->sceneStats();
  state.counters["draws"] = s.drawn;
  state.counters["batches"] = s.batches;
  state.counters["triangles"] = s.triangles;
  if (frames) state.counters["shadow_casters"] = static_cast<double>(shadowCasters) / frames;
  state.SetLabel(quality.currentName() + " on " + g.window->glRenderer());
  return t;
}

std::unique_ptr<Engine> EmptyEngine() {
  auto root = std::filesystem::temp_directory_path() / "vx-render-bench";
  return std::make_unique<Engine>(EngineOptions{VX_CONTENT_DIR, root / "data", nullptr});
}

bool Ready(benchmark::State& state) {
  if (TheGpu().renderer) return true;
  state.SkipWithError(("no OpenGL 3.3: " + TheGpu().error).c_str());
  return false;
}

void ClearOnlyFrame(benchmark::State& state, std::string level) {
  if (!Ready(state)) return;
  auto e = EmptyEngine();
  auto& cam = e->CreateObject("Camera").Add<Camera>();
  cam.isMain = true;
  cam.clear = CameraClear::Color;
  g_clearEngine = e.get();
  g_clearSeconds[level] = TimeFrames(state, *e, level).wall;
  // Forgotten with the engine: a later frame's engine may be made at the same address.
  g_clearEngine = nullptr;
}

// The real game as a player starts it, up to the garage's main screen with nothing over it.
void GarageFrame(benchmark::State& state, std::string level) {
  if (!Ready(state)) return;
  bench::GameSession game([](Engine& e) { Application::Of(e).SetScreenSize(kW, kH); });
  if (!game.inGarage()) {
    state.SkipWithError(("no garage: " + game.error).c_str());
    return;
  }
  g_garageCpu[level] = TimeFrames(state, game.engine(), level).cpu;
}

void TwoThousandLitBoxes(benchmark::State& state, std::string level) {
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
      r.SetMesh(box);
      r.SetSharedMaterial(mats[(x + z) % 4]);
    }
  TimeFrames(state, *e, level);
}

// One city for all the city frames: loading it takes longer than all of them.
bench::CitySession* TheCity() {
  static std::unique_ptr<bench::CitySession> city = [] {
    return std::make_unique<bench::CitySession>(
        [](Engine& e) { Application::Of(e).SetScreenSize(kW, kH); });
  }();
  return city.get();
}

// The switch stays where the last frame left it: at each level the day frame, the night frame,
// then day again for the driving frame.
bool SetNight(bench::CitySession& city, bool night) {
  static bool isNight = false;
  if (night == isNight) return true;
  if (!city.Play("+0 press GameCanvas/DayNight\n")) return false;
  isNight = night;
  city.Frames(1);
  return true;
}

void CityFrame(benchmark::State& state, std::string level, bool night) {
  if (!Ready(state)) return;
  bench::CitySession* city = TheCity();
  if (!city->ready()) {
    state.SkipWithError(("no city: " + city->error).c_str());
    return;
  }
  if (!SetNight(*city, night)) {
    state.SkipWithError("the day and night switch did not work");
    return;
  }
  FrameTimes t = TimeFrames(state, city->engine(), level);
  if (g_garageCpu.count(level)) state.counters["x_garage_cpu"] = t.cpu / g_garageCpu[level];
  if (!night) g_cityDay[level] = t;
  if (night && g_cityDay.count(level)) {
    state.counters["x_day"] = t.wall / g_cityDay[level].wall;
    state.counters["x_day_work"] = t.all / g_cityDay[level].all;
  }
  state.counters["lights"] = TheGpu().renderer->sceneStats().pixelLights;
  state.counters["glows"] = TheGpu().renderer->sceneStats().glows;
}
void CityDayFrame(benchmark::State& state, std::string level) { CityFrame(state, level, false); }
void CityNightFrame(benchmark::State& state, std::string level) { CityFrame(state, level, true); }

// The day frame with the car moving along the road at 54 km/h, 40 m ahead of the spawn point and
// back, the chase camera keeping its place behind it; both are put back afterwards.
void CityDrivingFrame(benchmark::State& state, std::string level) {
  if (!Ready(state)) return;
  bench::CitySession* city = TheCity();
  if (!city->ready()) {
    state.SkipWithError(("no city: " + city->error).c_str());
    return;
  }
  if (!SetNight(*city, false)) {
    state.SkipWithError("the day and night switch did not work");
    return;
  }
  Engine& e = city->engine();
  SceneObject* car = e.Find("PlayerCar");
  Camera* camera = nullptr;
  for (Camera* c : RenderRegistry::Of(e).cameras())
    if (c->isMain) camera = c;
  if (!car || !camera) {
    state.SkipWithError("no player's car or main camera in the city");
    return;
  }
  Transform& carPose = car->transform();
  Transform* follower = &camera->transform();
  for (Transform* t = follower; t; t = t->parent())
    if (t == &carPose) follower = nullptr;  // it goes with the car
  const Vec3 carStart = carPose.position(), ahead = carPose.forward();
  const Vec3 cameraStart = follower ? follower->position() : Vec3{};
  constexpr float kStep = 15.0f / 60, kReach = 40;
  long frame = 0;
  auto drive = [&] {
    const float along =
        std::fabs(std::fmod(static_cast<float>(frame++) * kStep, 2 * kReach) - kReach);
    const Vec3 offset = ahead * (kReach - along);
    carPose.SetPosition(carStart + offset);
    if (follower) follower->SetPosition(cameraStart + offset);
  };
  FrameTimes t = TimeFrames(state, e, level, drive);
  carPose.SetPosition(carStart);
  if (follower) follower->SetPosition(cameraStart);
  if (g_cityDay.count(level)) state.counters["x_city"] = t.wall / g_cityDay[level].wall;
}

// 100,000 boxes on a 3.2 km square, a few hundred of them in the camera's 200 m of view: the
// whole frame, culling and drawing, on the GPU (the engine's own share is in bench_engine).
void Frame100kStaticObjects(benchmark::State& state, std::string level) {
  if (!Ready(state)) return;
  auto e = EmptyEngine();
  std::vector<std::shared_ptr<Material>> paints;
  for (int i = 0; i < 8; ++i) {
    paints.push_back(std::make_shared<Material>("Lit"));
    paints.back()->SetColor(Color(0.2f + 0.1f * static_cast<float>(i), 0.5f, 0.6f));
  }
  bench::LayBoxStreet(*e, paints);
  auto& sunObj = e->CreateObject("Sun");
  sunObj.transform().SetEulerAngles({50, 30, 0});
  auto& sun = sunObj.Add<Light>();
  sun.kind = LightKind::Directional;
  sun.shadows = true;
  TimeFrames(state, *e, level);
}

// Every frame at every level, clear-only first so the others find its time, then the garage
// (each level's game started afresh, before the city's), then the city level by level, so its
// night and driving frames are measured seconds after its day frame rather than minutes: on a
// shared machine the load drifts between them.
void RegisterAll() {
  using Frame = void (*)(benchmark::State&, std::string);
  auto add = [](const char* name, Frame fn, const char* level) {
    benchmark::RegisterBenchmark((std::string(name) + "/" + level).c_str(), fn, std::string(level))
        ->Unit(benchmark::kMillisecond);
  };
  for (const char* level : kLevels) add("BM_ClearOnlyFrame", ClearOnlyFrame, level);
  for (const char* level : kLevels) add("BM_GarageFrame", GarageFrame, level);
  for (const char* level : kLevels) {
    add("BM_CityFrame", CityDayFrame, level);
    add("BM_CityNightFrame", CityNightFrame, level);
    add("BM_CityDrivingFrame", CityDrivingFrame, level);
  }
  for (const char* level : kLevels) add("BM_TwoThousandLitBoxes", TwoThousandLitBoxes, level);
  for (const char* level : kLevels) add("BM_Frame100kStaticObjects", Frame100kStaticObjects, level);
}

const int registered = (RegisterAll(), 0);

}  // namespace
}  // namespace vx
