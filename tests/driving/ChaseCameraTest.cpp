// The chase camera follows the car smoothly at any speed: frames (60 a second) and physics
// steps (50 a second) do not line up, yet the camera moves on evenly from frame to frame.
#include <gmock/gmock.h>

#include "CityFixture.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleCustomizer.h"

namespace vx::test {
namespace {

class ChaseCameraTest : public CityFixture {};

TEST_F(ChaseCameraTest, TheCameraMovesEvenlyFrameToFrameAtSpeed) {
  WriteCity([](Json& game) { game["dynamicAreaLoading"] = false; });
  VX_GameManager& g = OpenCity();
  Frames(2);
  VehicleController& car = *g.currentCarController;
  car.externalInput = true;
  car.throttleInput = 1;
  // Tuned to reach 150 km/h soon and hold it there, before the road runs out.
  VehicleCustomizer::SetMaximumSpeed(&car, 152);
  VehicleCustomizer::SetMaximumTorque(&car, car.engineTorque * 2);
  FramesUntil([&] { return car.speed > 150; }, 20);
  ASSERT_GT(car.speed, 150);
  const Transform& camera = g.mainCam->transform();
  Vec3 last = camera.position();
  std::vector<float> steps;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    const Vec3 now = camera.position();
    steps.push_back((now - last).Length());
    last = now;
  }
  const auto [lo, hi] = std::minmax_element(steps.begin(), steps.end());
  // At 150 km/h a frame moves about 0.7 m; unblended physics poses would make some frames move
  // a whole step (0.83 m) more than others, or not at all.
  EXPECT_GT(*lo, 0.6f);
  EXPECT_LT(*hi - *lo, 0.05f) << "from " << *lo << " to " << *hi << " m a frame";
  // And it stays behind the car, looking at it.
  const Vec3 toCar = car.transform().position() - camera.position();
  EXPECT_GT(Vec3::Dot(toCar.Normalized(), camera.forward()), 0.95f);
}

}  // namespace
}  // namespace vx::test
