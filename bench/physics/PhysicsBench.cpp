// One fixed step of a driving world (a car on its four wheels amid 2,000 fixed boxes), and
// refitting a car's four wheels.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/GameTypes.h"
#include "customisation/VehicleCustomizer.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCatalog.h"

namespace vx {
namespace {

struct World {
  std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("vx-bench-physics-" + std::to_string(::getpid()));
  std::unique_ptr<Engine> engine;
  VehicleController* car = nullptr;

  World() {
    engine = std::make_unique<Engine>(EngineOptions{VX_CONTENT_DIR, data, nullptr});
    RegisterGameTypes(*engine);
    engine->scenes().LoadNow("TestGround");
    auto t = engine->resources().Load<Template>("VX_Assets/Cars/VX_Stinger");
    car = engine->Copy(*t, {0, 0.2f, 0}, Quat())->Get<VehicleController>();
    car->externalInput = true;
    VehicleCustomizer::ChangeWheels(car, WheelCatalog::Instance(*engine)->wheels.at(0).wheel, 1);
  }
  ~World() {
    engine.reset();
    std::filesystem::remove_all(data);
  }
  // A city's worth of fixed boxes: kerbs, walls and buildings, some along the road.
  void AddStatics(int n) {
    for (int i = 0; i < n; ++i) {
      auto& o = engine->CreateObject("Static");
      float side = (i % 2 ? 1.0f : -1.0f) * (8 + static_cast<float>(i % 7) * 6);
      o.transform().SetPosition({side, 1, static_cast<float>(i / 2) * 3.0f - 200});
      o.Add<BoxCollider>().size = {2 + static_cast<float>(i % 3), 2, 2};
    }
  }
};

void BM_PhysicsStepCarAnd2000Statics(benchmark::State& state) {
  World w;
  w.AddStatics(2000);
  w.engine->Run(1, 0.02f);
  w.car->StartEngine();
  w.car->throttleInput = 1;
  PhysicsWorld& physics = *PhysicsWorld::Of(*w.engine);
  const float step = w.engine->time().fixedStep();
  int steps = 0;
  for (auto _ : state) {
    w.car->OnPhysicsStep();
    physics.PhysicsStep(*w.engine, step);
    // Back to the start before it leaves the boxes behind, so every step drives among them.
    if (++steps % 1500 == 0) {
      state.PauseTiming();
      w.car->ResetCarToTransform(w.engine->Find("SpawnPoint")->transform());
      state.ResumeTiming();
    }
  }
  state.counters["statics"] = static_cast<double>(physics.staticCount());
  state.counters["speed_kmh"] = w.car->speed;
}
BENCHMARK(BM_PhysicsStepCarAnd2000Statics)->Unit(benchmark::kMicrosecond);

// What each car costs: eight cars lapping circles on the open test ground, far enough apart
// never to meet, one fixed step per frame; the counter is the time per car and step.
void BM_PhysicsStepPerCar(benchmark::State& state) {
  World w;
  const char* const names[] = {"VX_Falcon", "VX_Kestrel", "VX_Stinger", "VX_Onyx",
                               "VX_Ember",  "VX_Quasar",  "VX_Titan",   "VX_Aether"};
  w.car->body()->Teleport({-50, 0.2f, 0}, Quat());
  std::vector<VehicleController*> cars{w.car};
  for (std::size_t i = 1; i < std::size(names); ++i) {
    auto t = w.engine->resources().Load<Template>(std::string("VX_Assets/Cars/") + names[i]);
    const Vec3 at{-50, 0.2f, static_cast<float>(i) * 150};
    auto* c = w.engine->Copy(*t, at, Quat())->Get<VehicleController>();
    c->externalInput = true;
    VehicleCustomizer::ChangeWheels(c, WheelCatalog::Instance(*w.engine)->wheels.at(0).wheel, 1);
    cars.push_back(c);
  }
  w.engine->Run(1, 0.02f);
  for (VehicleController* c : cars) {
    c->StartEngine();
    c->maximumSpeed = 90;  // circles that stay on the ground
    c->throttleInput = 1;
    c->steerInput = 0.5f;
  }
  const float step = w.engine->time().fixedStep();
  for (auto _ : state) w.engine->Step(step);
  int onGround = 0;  // all of them, or the figure is not a car's
  for (VehicleController* c : cars) onGround += c->body()->position().y > -0.5f;
  state.counters["on_ground"] = onGround;
  state.counters["car_step"] = benchmark::Counter(
      static_cast<double>(cars.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStepPerCar)->Unit(benchmark::kMicrosecond);

void BM_ChangeWheelsFourWheelCar(benchmark::State& state) {
  World w;
  w.engine->Run(0.1f, 0.02f);
  auto catalogue = WheelCatalog::Instance(*w.engine);
  std::size_t i = 0;
  for (auto _ : state) {
    VehicleCustomizer::ChangeWheels(w.car, catalogue->wheels[i++ % catalogue->wheels.size()].wheel,
                                    1);
    state.PauseTiming();
    w.engine->Step(0.02f);  // the replaced wheels are destroyed at the end of the frame
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ChangeWheelsFourWheelCar)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vx
