// One fixed step of a driving world (a car on its four wheels amid fixed boxes, and the player's
// car down the boulevard of the streamed city), through the engine and, for the same shapes,
// straight on Bullet with its own raycast vehicle stepped the same way ("x_raw": the engine's
// step over the raw one measured in the same run); what each car costs; and refitting a car's
// four wheels.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/common/CitySession.h"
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

constexpr float kStep = 0.02f;  // the engine's fixed step
constexpr int kSubsteps = 4;    // and the world's sub-steps within it
// Back to the start before the car leaves the boxes behind, so every step drives among them.
constexpr int kStepsPerRun = 1500;

// A city's worth of fixed boxes: kerbs, walls and buildings, some along the road. Calls
// `place(position, size)` for each.
template <class Place>
void LayStatics(int n, Place&& place) {
  for (int i = 0; i < n; ++i) {
    float side = (i % 2 ? 1.0f : -1.0f) * (8 + static_cast<float>(i % 7) * 6);
    place(Vec3{side, 1, static_cast<float>(i / 2) * 3.0f - 200},
          Vec3{2 + static_cast<float>(i % 3), 2, 2});
  }
}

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
  void AddStatics(int n) {
    LayStatics(n, [&](Vec3 at, Vec3 size) {
      auto& o = engine->CreateObject("Static");
      o.transform().SetPosition(at);
      o.Add<BoxCollider>().size = size;
    });
  }
};

// The same ground and boxes, each its own fixed object, and Bullet's raycast vehicle of the
// car's mass and wheels, driven at full throttle. Set up as Bullet advises for a large still
// world: fixed objects asleep, their bounds not refreshed every step.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> objects;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> chassis;
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  // Triangle data the mesh shapes point into.
  std::vector<std::unique_ptr<std::vector<btScalar>>> vertices;
  std::vector<std::unique_ptr<std::vector<int>>> indices;
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> arrays;
  btRaycastVehicle::btVehicleTuning tuning;
  btTransform start;

  RawWorld() {
    world.setGravity({0, -9.81f, 0});
    world.setForceUpdateAllAabbs(false);
    tuning.m_suspensionStiffness = 40;
    tuning.m_suspensionDamping = 4;
    tuning.m_suspensionCompression = 3;
    tuning.m_frictionSlip = 2;
    tuning.m_maxSuspensionForce = 60000;
    Fixed({0, -0.5f, 2500}, {400, 1, 6000});
    auto box = std::make_unique<btBoxShape>(btVector3(0.95f, 0.45f, 2.2f));
    btVector3 inertia;
    box->calculateLocalInertia(1400, inertia);
    start.setIdentity();
    start.setOrigin({0, 0.9f, 0});
    motion = std::make_unique<btDefaultMotionState>(start);
    chassis = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(1400, motion.get(), box.get(), inertia));
    chassis->setActivationState(DISABLE_DEACTIVATION);
    shapes.push_back(std::move(box));
    world.addRigidBody(chassis.get());
    raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
    vehicle->setCoordinateSystem(0, 1, 2);
    world.addAction(vehicle.get());
    for (int i = 0; i < 4; ++i) {
      btVector3 at((i % 2 ? 0.8f : -0.8f), -0.1f, i < 2 ? 1.3f : -1.3f);
      vehicle->addWheel(at, {0, -1, 0}, {-1, 0, 0}, 0.3f, 0.34f, tuning, i < 2);
    }
  }
  void Fixed(Vec3 at, Vec3 size) {
    btTransform t;
    t.setIdentity();
    t.setOrigin({at.x, at.y, at.z});
    Fixed(t, std::make_unique<btBoxShape>(btVector3(size.x / 2, size.y / 2, size.z / 2)));
  }
  // Fixed bodies rather than bare collision objects: the vehicle's rays see bodies only.
  // Triggers take part as objects that answer nothing.
  void Fixed(const btTransform& at, std::unique_ptr<btCollisionShape> shape, bool trigger = false) {
    auto o = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shape.get()));
    o->setWorldTransform(at);
    o->setActivationState(ISLAND_SLEEPING);
    if (trigger)
      o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addRigidBody(o.get());
    shapes.push_back(std::move(shape));
    objects.push_back(std::move(o));
  }
  void StartAt(Vec3 at, Quat facing) {
    start.setOrigin({at.x, at.y + 0.9f, at.z});
    start.setRotation({facing.x, facing.y, facing.z, facing.w});
    Restart();
  }
  void Step() {
    for (int w = 2; w < 4; ++w) vehicle->applyEngineForce(4000, w);
    const float h = kStep / kSubsteps;
    for (int i = 0; i < kSubsteps; ++i) world.stepSimulation(h, 0, h);
  }
  void Restart() {
    chassis->setWorldTransform(start);
    chassis->setInterpolationWorldTransform(start);
    chassis->setLinearVelocity({0, 0, 0});
    chassis->setAngularVelocity({0, 0, 0});
  }
};

double g_rawStepSeconds = 0;

void EngineStep(benchmark::State& state, int statics) {
  World w;
  w.AddStatics(statics);
  w.engine->Run(1, kStep);
  w.car->StartEngine();
  w.car->throttleInput = 1;
  PhysicsWorld& physics = *PhysicsWorld::Of(*w.engine);
  int steps = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    w.car->OnPhysicsStep();
    physics.PhysicsStep(*w.engine, kStep);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (++steps % kStepsPerRun == 0) {
      state.PauseTiming();
      w.car->ResetCarToTransform(w.engine->Find("SpawnPoint")->transform());
      state.ResumeTiming();
    }
  }
  state.counters["statics"] = static_cast<double>(physics.staticCount());
  state.counters["objects"] = static_cast<double>(physics.worldObjectCount());
  state.counters["speed_kmh"] = w.car->speed;
  if (g_rawStepSeconds > 0) state.counters["x_raw"] = seconds / steps / g_rawStepSeconds;
}

// Steps the raw world as the game's world is stepped by its benchmark, restarting the car every
// `stepsPerRun` steps, and keeps the mean step for the game's benchmark to compare against.
void TimeRawSteps(benchmark::State& state, RawWorld& w, int stepsPerRun) {
  for (int i = 0; i < 50; ++i) w.Step();  // settle on the wheels
  int steps = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    w.Step();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (++steps % stepsPerRun == 0) {
      state.PauseTiming();
      w.Restart();
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = static_cast<double>(w.world.getNumCollisionObjects());
  state.counters["speed_kmh"] = w.chassis->getLinearVelocity().length() * 3.6f;
  g_rawStepSeconds = seconds / steps;
}

void RawStep(benchmark::State& state, int statics) {
  RawWorld w;
  LayStatics(statics, [&](Vec3 at, Vec3 size) { w.Fixed(at, size); });
  TimeRawSteps(state, w, kStepsPerRun);
}

void BM_RawBulletStepCarAnd10000Statics(benchmark::State& state) { RawStep(state, 10000); }
BENCHMARK(BM_RawBulletStepCarAnd10000Statics)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepCarAnd10000Statics(benchmark::State& state) { EngineStep(state, 10000); }
BENCHMARK(BM_PhysicsStepCarAnd10000Statics)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepCarAnd2000Statics(benchmark::State& state) { EngineStep(state, 2000); }
BENCHMARK(BM_PhysicsStepCarAnd2000Statics)->Unit(benchmark::kMicrosecond);

// From the press on Play in the garage to the city ready to drive, in the headless runner: the
// three areas streamed in behind the loading overlay, which stays up for 3 s of game time.
// Before the other city benchmarks: two games in one process would share the loading screen's
// static fields.
void BM_CityLoadBehindTheOverlay(benchmark::State& state) {
  for (auto _ : state) {
    bench::CitySession city;
    if (!city.ready()) {
      state.SkipWithError(("no city: " + city.error).c_str());
      return;
    }
    state.SetIterationTime(city.loadSeconds());
  }
}
BENCHMARK(BM_CityLoadBehindTheOverlay)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

// The streamed city, once for both city steps: loading it takes longer than both.
bench::CitySession& TheCity() {
  static bench::CitySession city;
  return city;
}

// The player's car at full throttle down the boulevard, back to its start before its end.
constexpr int kBoulevardSteps = 600;

void BM_PhysicsStepCity(benchmark::State& state) {
  bench::CitySession& city = TheCity();
  if (!city.ready()) {
    state.SkipWithError(("no city: " + city.error).c_str());
    return;
  }
  Engine& e = city.engine();
  auto* car = e.Find("PlayerCar")->Get<VehicleController>();
  const Transform& boulevard = e.Find("Landmarks/Boulevard")->transform();
  car->externalInput = true;
  car->throttleInput = 1;
  car->steerInput = car->brakeInput = car->handbrakeInput = 0;
  car->ResetCarToTransform(boulevard);
  PhysicsWorld& physics = *PhysicsWorld::Of(e);
  int steps = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    car->OnPhysicsStep();
    physics.PhysicsStep(e, kStep);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (++steps % kBoulevardSteps == 0) {
      state.PauseTiming();
      car->ResetCarToTransform(boulevard);
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = static_cast<double>(physics.worldObjectCount());
  state.counters["colliders"] = static_cast<double>(physics.staticCount());
  state.counters["speed_kmh"] = car->speed;
  if (g_rawStepSeconds > 0) state.counters["x_raw"] = seconds / steps / g_rawStepSeconds;
}

// Bullet's shape for a collider of the city, with its object's scale, or null.
std::unique_ptr<btCollisionShape> RawShape(const Collider& c, Vec3 s, RawWorld& w) {
  s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    Vec3 h = Vec3::Scale(box->size, s) * 0.5f;
    return std::make_unique<btBoxShape>(btVector3(std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)));
  }
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&c))
    return std::make_unique<btSphereShape>(sphere->radius * std::max({s.x, s.y, s.z}));
  if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c))
    return std::make_unique<btCapsuleShape>(
        capsule->radius * std::max(s.x, s.z),
        std::max(capsule->height * s.y - 2 * capsule->radius, 0.0f));
  auto* mesh = dynamic_cast<const MeshCollider*>(&c);
  if (!mesh || !mesh->mesh || mesh->mesh->indices.empty()) return nullptr;
  auto v = std::make_unique<std::vector<btScalar>>();
  for (Vec3 p : mesh->mesh->positions) {
    Vec3 q = Vec3::Scale(p, s);
    v->insert(v->end(), {q.x, q.y, q.z});
  }
  auto i =
      std::make_unique<std::vector<int>>(mesh->mesh->indices.begin(), mesh->mesh->indices.end());
  auto array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(i->size() / 3), i->data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(v->size() / 3), v->data(), static_cast<int>(3 * sizeof(btScalar)));
  auto shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
  w.vertices.push_back(std::move(v));
  w.indices.push_back(std::move(i));
  w.arrays.push_back(std::move(array));
  return shape;
}

// Every collider of the city that has no body, built straight on Bullet, and the raw car down
// the same boulevard.
void BM_RawBulletStepCity(benchmark::State& state) {
  bench::CitySession& city = TheCity();
  if (!city.ready()) {
    state.SkipWithError(("no city: " + city.error).c_str());
    return;
  }
  Engine& e = city.engine();
  RawWorld w;
  w.world.removeRigidBody(w.objects.front().get());  // its own test ground: the city has one
  for (Collider* c : e.FindComponents<Collider>()) {
    if (!c->inWorld() || c->attachedBody()) continue;
    const Transform& t = c->transform();
    auto shape = RawShape(*c, t.lossyScale(), w);
    if (!shape) continue;
    Quat r = t.rotation();
    Vec3 at = t.position() + r * Vec3::Scale(c->center, t.lossyScale());
    btTransform pose;
    pose.setOrigin({at.x, at.y, at.z});
    pose.setRotation({r.x, r.y, r.z, r.w});
    w.Fixed(pose, std::move(shape), c->isTrigger);
  }
  const Transform& boulevard = e.Find("Landmarks/Boulevard")->transform();
  w.StartAt(boulevard.position(), boulevard.rotation());
  TimeRawSteps(state, w, kBoulevardSteps);
}

BENCHMARK(BM_RawBulletStepCity)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepCity)->Unit(benchmark::kMicrosecond);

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
  w.engine->Run(0.1f, kStep);
  auto catalogue = WheelCatalog::Instance(*w.engine);
  std::size_t i = 0;
  for (auto _ : state) {
    VehicleCustomizer::ChangeWheels(w.car, catalogue->wheels[i++ % catalogue->wheels.size()].wheel,
                                    1);
    state.PauseTiming();
    w.engine->Step(kStep);  // the replaced wheels are destroyed at the end of the frame
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ChangeWheelsFourWheelCar)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vx
