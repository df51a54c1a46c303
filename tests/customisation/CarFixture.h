/*
 * Gives each test its own engine with a temporary data folder, the game's types registered and the
 * TestGround scene loaded. Tests spawn cars from templates with Car, reach their components
 * through the static helpers, and call Frame to let deferred work such as removals happen.
 */
#pragma once
// Cars and wheels from the real content on the flat test ground, headless.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/GameTypes.h"
#include "core/VX_RimSize.h"
#include "customisation/VX_CarMod.h"
#include "customisation/VX_Wheel.h"
#include "customisation/VehicleCustomizer.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Projector.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCatalog.h"
#include "tests/support/TestSupport.h"

namespace vx::test {

class CarTest : public ::testing::Test {
 protected:
  CarTest() {
    data_ = test::FreshTempDir("vx-car-test");
    engine_ = std::make_unique<Engine>(EngineOptions{VX_CONTENT_DIR, data_, nullptr});
    RegisterGameTypes(*engine_);
    engine_->scenes().LoadNow("TestGround");
  }
  ~CarTest() override {
    // The engine was given data_ to work in, so it is shut down before the folder is deleted.
    engine_.reset();
    std::filesystem::remove_all(data_);
  }

  Engine& engine() { return *engine_; }
  SceneObject& Car(const std::string& name, Vec3 at = {0, 0.2f, 0}) {
    auto t = engine().resources().Load<Template>("VX_Assets/Cars/" + name);
    EXPECT_TRUE(t) << name;
    return *engine().Copy(*t, at, Quat());
  }
  std::shared_ptr<Template> Wheel(int index) {
    return WheelCatalog::Instance(engine())->wheels.at(static_cast<std::size_t>(index)).wheel;
  }
  // This and Mod dereference the lookup directly, so the object passed must carry the component.
  static VehicleController& Controller(SceneObject& car) { return *car.Get<VehicleController>(); }
  static VX_CarMod& Mod(SceneObject& car) { return *car.Get<VX_CarMod>(); }
  // The order is front left, front right, rear left, rear right.
  static std::vector<Transform*> Models(VehicleController& c) {
    return {c.frontLeftWheelTransform, c.frontRightWheelTransform, c.rearLeftWheelTransform,
            c.rearRightWheelTransform};
  }
  void Frame() { engine().Step(0.02f); }

  std::filesystem::path data_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace vx::test
