#pragma once
// The real content, headless: the flat test ground with a car from the catalogue's templates,
// fitted with the first wheel of the wheel catalogue, driven by setting its inputs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/GameTypes.h"
#include "customisation/VehicleCustomizer.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/RigidBody.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCatalog.h"
#include "tests/support/TestSupport.h"

namespace vx::test {

inline constexpr float kDt = 1.0f / 50;
inline const char* const kCars[] = {"VX_Falcon", "VX_Kestrel", "VX_Halcyon", "VX_Stinger",
                                    "VX_Cinder", "VX_Onyx",    "VX_Ember",   "VX_Quasar",
                                    "VX_Nimbus", "VX_Vortex",  "VX_Titan",   "VX_Aether"};

class DriveTest : public ::testing::Test {
 protected:
  DriveTest() {
    data_ = test::FreshTempDir("vx-drive-test");
    engine_ = std::make_unique<Engine>(EngineOptions{VX_CONTENT_DIR, data_, nullptr});
    RegisterGameTypes(*engine_);
    scene_ = engine_->scenes().LoadNow("TestGround");
  }
  ~DriveTest() override {
    engine_.reset();
    std::filesystem::remove_all(data_);
  }

  Engine& engine() { return *engine_; }
  // A copy of the car template at `at`, facing +z, dressed and settled on its wheels.
  VehicleController& Spawn(const std::string& car = "VX_Falcon", Vec3 at = {0, 0.2f, 0},
                           float headingDeg = 0) {
    auto t = engine().resources().Load<Template>("VX_Assets/Cars/" + car);
    EXPECT_TRUE(t) << car;
    SceneObject* o = engine().Copy(*t, at, Quat::Euler(0, headingDeg, 0));
    auto* c = o->Get<VehicleController>();
    c->externalInput = true;
    c->StartEngine();
    auto wheels = WheelCatalog::Instance(engine());
    VehicleCustomizer::ChangeWheels(c, wheels->wheels.at(0).wheel, 1);
    Run(1.5f);
    return *c;
  }
  void Run(float seconds) { engine().Run(seconds, kDt); }
  // Drives with the given inputs for `seconds`, calling `each` after every frame.
  template <class Each>
  void Drive(VehicleController& c, float seconds, float throttle, float brake, float steer,
             float handbrake, Each&& each) {
    for (float t = 0; t < seconds - 1e-4f; t += kDt) {
      c.throttleInput = throttle;
      c.brakeInput = brake;
      c.steerInput = steer;
      c.handbrakeInput = handbrake;
      engine().Step(kDt);
      each();
    }
  }
  void Drive(VehicleController& c, float seconds, float throttle, float brake = 0, float steer = 0,
             float handbrake = 0) {
    Drive(c, seconds, throttle, brake, steer, handbrake, [] {});
  }
  // Drives with the given inputs until `done` holds (or `limit` seconds pass); the time taken.
  template <class Done>
  float DriveUntil(VehicleController& c, Done&& done, float limit, float throttle,
                   float brake = 0) {
    float t = 0;
    while (!done() && t < limit) {
      Drive(c, kDt, throttle, brake);
      t += kDt;
    }
    EXPECT_LT(t, limit) << "gave up after " << limit << " s at " << c.speed << " km/h";
    return t;
  }
  // Degrees between the car's heading and the direction it moves (0 when gripping).
  static float SlipAngle(VehicleController& c) {
    RigidBody* rb = c.body();
    Vec3 v = rb->velocity();
    Vec3 f = rb->rotation() * Vec3::Forward();
    Vec3 r = rb->rotation() * Vec3::Right();
    return std::atan2(std::fabs(Vec3::Dot(v, r)), std::fabs(Vec3::Dot(v, f))) * 57.2958f;
  }

  std::filesystem::path data_;
  std::unique_ptr<Engine> engine_;
  Scene* scene_ = nullptr;
};

}  // namespace vx::test
