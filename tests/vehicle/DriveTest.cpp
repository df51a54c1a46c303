#include "DriveFixture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "platform/vehicle/VehicleCustomizer.h"

namespace vx::test {
namespace {

class EachCarTest : public DriveTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EachCarTest, AcceleratesLikeASportsCarThenHoldsItsTopSpeedOnTheGround) {
  VehicleController& c = Spawn(GetParam());
  RigidBody* rb = c.body();
  float t = 0, toHundred = -1, fastest = 0, lowest = 1e9f, highest = -1e9f;
  float topSince = -1;
  int airborne = 0;
  Drive(c, 50, 1, 0, 0, 0, [&] {
    t += kDt;
    if (toHundred < 0 && c.speed >= 100) toHundred = t;
    fastest = std::max(fastest, c.speed);
    if (topSince < 0 && c.speed >= c.maximumSpeed - 1) topSince = t;
    if (topSince >= 0) {
      lowest = std::min(lowest, c.speed);
      highest = std::max(highest, c.speed);
      for (WheelCollider* w : c.wheelColliders) airborne += !w->grounded;
    }
  });
  EXPECT_GE(toHundred, 3.5f) << "0-100 km/h in " << toHundred << " s";
  EXPECT_LE(toHundred, 7.0f) << "0-100 km/h in " << toHundred << " s";
  ASSERT_GE(topSince, 0) << "fastest " << fastest;
  EXPECT_LT(topSince, 40);
  // Held there, every wheel on the ground, the body level and straight.
  EXPECT_GE(lowest, c.maximumSpeed - 2);
  EXPECT_LE(highest, c.maximumSpeed + 1);
  EXPECT_EQ(airborne, 0);
  const Vec3 e = rb->rotation().EulerAngles();
  EXPECT_LT(std::fabs(WrapDegrees(e.x + 180) - 180), 2.0f);
  EXPECT_LT(std::fabs(WrapDegrees(e.z + 180) - 180), 2.0f);
  EXPECT_LT(std::fabs(rb->position().x), 20.0f);
  EXPECT_NEAR(rb->position().y, 0, 0.15f);
}

TEST_P(EachCarTest, BrakesStopItFromAHundredAndItStaysStopped) {
  VehicleController& c = Spawn(GetParam());
  DriveUntil(
      c, [&] { return c.speed > 110; }, 20, 1);
  DriveUntil(
      c, [&] { return c.speed <= 100; }, 20, 0);
  const float from = c.body()->position().z;
  const float t = DriveUntil(
      c, [&] { return c.speed < 0.5f; }, 10, 0, 1);
  const float distance = c.body()->position().z - from;
  EXPECT_LT(t, 4.0f);
  EXPECT_LT(distance, 50.0f);  // a sports car's stop from 100 km/h is under 40 m
  EXPECT_GT(distance, 25.0f);  // and no car's is much shorter
  Drive(c, 3, 0);              // released: it holds where it stopped
  EXPECT_LT(c.speed, 0.5f);
  EXPECT_NEAR(c.body()->position().z - from, distance, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Cars, EachCarTest, ::testing::ValuesIn(kCars),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(DriveTest, HandbrakeLetsTheRearSlideIntoADrift) {
  auto turn = [&](float handbrake) {
    VehicleController& c = Spawn("VX_Stinger", {handbrake > 0 ? 50.0f : -50.0f, 0.2f, 0});
    DriveUntil(
        c, [&] { return c.speed >= 90; }, 20, 1);
    float slip = 0, yawRate = 0;
    Drive(c, 1.2f, 0.3f, 0, 1, handbrake, [&] {
      slip = std::max(slip, SlipAngle(c));
      yawRate = std::max(yawRate, std::fabs(c.body()->angularVelocity().y));
    });
    return std::pair{slip, yawRate};
  };
  auto [gripSlip, gripYaw] = turn(0);
  auto [driftSlip, driftYaw] = turn(1);
  EXPECT_LT(gripSlip, 10.0f);   // a hard turn with grip: the car goes where it points
  EXPECT_GT(driftSlip, 30.0f);  // with the handbrake the tail comes round
  EXPECT_GT(driftYaw, gripYaw * 1.3f);
}

// A 15 cm kerb met at an angle at 30 km/h, one front wheel first, then the other and the rears:
// a bump the body rides up over, never a tug. A wheel ray that catches the kerb's upright face
// must not push the car sideways or turn it, so from frame to frame the car's horizontal velocity
// and its yaw change only a little while it climbs.
TEST_F(DriveTest, AKerbMetAtAnAngleIsABumpNotATug) {
  for (float angle : {20.0f, 30.0f, 45.0f}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(angle)) + " degrees");
    const float lane = angle * 4;
    auto& kerb = engine().CreateObject("Kerb");
    kerb.transform().SetPosition({lane, 0.075f, 55});
    kerb.transform().SetEulerAngles({0, angle, 0});
    kerb.Add<BoxCollider>().size = {60, 0.15f, 30};  // a pavement beyond its kerb
    VehicleController& c = Spawn("VX_Falcon", {lane, 0.2f, 0});
    RigidBody* rb = c.body();
    rb->SetVelocity({0, 0, 30 / 3.6f});
    const float ride = rb->position().y;
    Vec3 lastV = rb->velocity();
    float lastYaw = rb->angularVelocity().y;
    float jolt = 0, kick = 0, highest = 0, tilt = 0;
    for (float t = 0; t < 7; t += kDt) {
      c.throttleInput = std::clamp((30 - c.speed) * 0.2f + 0.3f, 0.0f, 1.0f);
      engine().Step(kDt);
      Vec3 dv = rb->velocity() - lastV;
      dv.y = 0;
      const float yaw = rb->angularVelocity().y;
      if (rb->position().z > 25) {
        jolt = std::max(jolt, dv.Length());
        kick = std::max(kick, std::fabs(yaw - lastYaw));
        highest = std::max(highest, rb->position().y - ride);
        const Vec3 e = rb->rotation().EulerAngles();
        tilt = std::max({tilt, std::fabs(WrapDegrees(e.x + 180) - 180),
                         std::fabs(WrapDegrees(e.z + 180) - 180)});
      }
      lastV = rb->velocity();
      lastYaw = yaw;
    }
    EXPECT_GT(rb->position().z, 50) << "it drove up onto the pavement";
    EXPECT_NEAR(rb->position().y - ride, 0.15f, 0.03f) << "and rides on it";
    EXPECT_LT(highest, 0.2f) << "metres: lifted onto the kerb, not thrown";
    EXPECT_GT(tilt, 1) << "degrees the body leans as the wheels climb one by one";
    EXPECT_LT(jolt, 0.07f) << "m/s of horizontal velocity changed in one frame";
    EXPECT_LT(kick, 0.03f) << "rad/s of yaw changed in one frame";
    EXPECT_LT(std::fabs(rb->position().x - lane), 0.5f) << "metres pushed aside";
  }
}

TEST_F(DriveTest, AKilledEngineDoesNotDriveAndAStartedOneDoes) {
  VehicleController& c = Spawn();
  c.KillEngine();
  Drive(c, 3, 1);
  EXPECT_LT(c.speed, 0.5f);
  c.StartEngine();
  Drive(c, 3, 1);
  EXPECT_GT(c.speed, 40);
}

TEST_F(DriveTest, ResetsPutTheCarUprightAtRestOnItsHeading) {
  VehicleController& c = Spawn();
  Drive(c, 2, 1, 0, 0.6f);
  auto& point = engine().CreateObject("Start");
  point.transform().SetPosition({20, 0, 80});
  point.transform().SetEulerAngles({15, 90, 10});  // a tilted marker still gives an upright car
  c.throttleInput = c.steerInput = 0;
  c.ResetCarToTransform(point.transform());
  RigidBody* rb = c.body();
  EXPECT_LT(Vec3::Distance(rb->position(), {20, 1, 80}), 1e-3f);
  EXPECT_LT(Quat::Angle(rb->rotation(), Quat::Euler(0, 90, 0)), 0.01f);
  EXPECT_EQ(rb->velocity(), Vec3(0, 0, 0));
  Run(2);
  EXPECT_LT(Vec3::Distance(rb->position(), {20, 0, 80}), 0.2f);

  // Rolled onto its side, it is lifted three units and stood up on its heading.
  rb->Teleport(rb->position(), Quat::Euler(0, 90, 85));
  const Vec3 at = rb->position();
  c.ResetCarBasic();
  EXPECT_LT(Vec3::Distance(rb->position(), at + Vec3{0, 3, 0}), 1e-3f);
  EXPECT_LT(Quat::Angle(rb->rotation(), Quat::Euler(0, 90, 0)), 0.5f);

  c.ResetCarToObject(nullptr);  // no point: refused with a line, nothing moves
  EXPECT_TRUE(engine().log().Contains("ResetCarToTransform: no point to put the car at"));
}

TEST_F(DriveTest, ACarAtRestSleepsAndWakesForTheDriver) {
  VehicleController& c = Spawn();
  Run(4);
  EXPECT_TRUE(c.sleeping);
  EXPECT_TRUE(c.body()->IsSleeping());
  Drive(c, 1, 1);
  EXPECT_FALSE(c.sleeping);
  EXPECT_GT(c.speed, 10);
}

TEST_F(DriveTest, WheelModelsSteerAndSpinWhileTheirDisksOnlySteer) {
  VehicleController& c = Spawn();
  Drive(c, 2, 1, 0, 0.5f);
  const Transform& car = c.transform();
  for (WheelCollider* w : c.wheelColliders) {
    ASSERT_NE(w->diskSlot, nullptr);
    const Transform& model = *w->wheelModel;
    const Transform& disk = w->diskSlot->transform();
    EXPECT_LT(Vec3::Distance(disk.position(), model.position()), 1e-3f);
    const Quat noSpin = car.rotation() * Quat::AngleAxis(w->steerAngle, Vec3::Up()) * w->modelBase;
    EXPECT_LT(Quat::Angle(disk.rotation(), noSpin), 0.1f);
    // The wheel's centre sits a radius above its contact with the ground.
    EXPECT_NEAR(model.position().y, w->radius, 0.03f);
  }
  EXPECT_GT(std::fabs(c.wheelColliders[0]->steerAngle), 3);
  EXPECT_EQ(c.wheelColliders[2]->steerAngle, 0);
  const Quat before = c.wheelColliders[2]->wheelModel->localRotation();
  Run(0.1f);
  EXPECT_GT(Quat::Angle(c.wheelColliders[2]->wheelModel->localRotation(), before), 5);
}

// Counts what the physics reports to the object it sits on.
struct Recorder : Component {
  int enters = 0, exits = 0, hits = 0;
  std::string lastTag;
  float impulse = 0;
  void OnTriggerEntered(SceneObject& other) override {
    ++enters;
    lastTag = other.tag();
  }
  void OnTriggerExited(SceneObject&) override { ++exits; }
  void OnCollided(const Collision& c) override {
    ++hits;
    lastTag = c.other->tag();
    impulse = c.impulse.Length();
  }
};

TEST_F(DriveTest, DrivingThroughAZoneEntersAndLeavesItOnceEach) {
  auto& zone = engine().CreateObject("Zone");
  zone.transform().SetPosition({0, 1.5f, 120});
  auto& box = zone.Add<BoxCollider>();
  box.isTrigger = true;
  box.size = {16, 3, 4};
  auto& seen = zone.Add<Recorder>();
  VehicleController& c = Spawn();
  Drive(c, 12, 1);
  EXPECT_GT(c.body()->position().z, 140);
  EXPECT_EQ(seen.enters, 1);
  EXPECT_EQ(seen.exits, 1);
  EXPECT_EQ(seen.lastTag, "Player");
}

TEST_F(DriveTest, HittingAWallReportsTheCarAndTheImpulseAndNothingPassesThrough) {
  auto& wall = engine().CreateObject("Wall");
  wall.transform().SetPosition({0, 1.5f, 60});
  wall.Add<BoxCollider>().size = {20, 3, 0.3f};
  auto& seen = wall.Add<Recorder>();
  VehicleController& c = Spawn();
  Drive(c, 8, 1);
  EXPECT_GE(seen.hits, 1);
  EXPECT_EQ(seen.lastTag, "Player");
  EXPECT_GT(seen.impulse, 3000);  // a 1.35 t car stopped from tens of km/h
  EXPECT_LT(c.body()->position().z, 60);
}

TEST_F(DriveTest, AtThreeHundredTheCarDoesNotTunnelThroughAThinWall) {
  VehicleController& c = Spawn("VX_Titan");
  // Engine and turbo at their top levels: well past 300.
  VehicleCustomizer::SetMaximumSpeed(&c, 356);
  VehicleCustomizer::SetMaximumTorque(&c, c.engineTorque * 1.28f);
  DriveUntil(
      c, [&] { return c.speed >= 300; }, 40, 1);
  const float z = c.body()->position().z + 60;
  auto& wall = engine().CreateObject("Wall");
  wall.transform().SetPosition({c.body()->position().x, 1.5f, z});
  wall.Add<BoxCollider>().size = {30, 3, 0.2f};
  float furthest = 0;
  Drive(c, 2, 1, 0, 0, 0, [&] { furthest = std::max(furthest, c.body()->position().z); });
  EXPECT_LT(furthest, z);
}

TEST_F(DriveTest, TheChaseCameraFollowsTheCarItIsHanded) {
  auto* rig = engine().Find("CarCamera")->Get<VehicleCamera>();
  ASSERT_NE(rig, nullptr);
  ASSERT_NE(rig->cameraObject(), nullptr);
  EXPECT_EQ(rig->cameraObject(), rig->pivot->child(0));
  VehicleController& c = Spawn();
  c.SetCarCamera(rig);
  EXPECT_EQ(rig->playerCar, &c.object());
  EXPECT_EQ(c.carCamera, rig);
  rig->transform().SetLocalEulerAngles({0, c.transform().eulerAngles().y + 311, 0});
  float worst = 0;
  Drive(c, 6, 0.6f, 0, 0.3f, 0, [&] {
    worst = std::max(worst, Vec3::Distance(rig->transform().position(), c.transform().position()));
  });
  EXPECT_LT(worst, 1e-3f);  // it stands on the car's shown pose every frame
  const float behind = std::fabs(
      WrapDegrees(rig->transform().eulerAngles().y - c.transform().eulerAngles().y + 180) - 180);
  EXPECT_LT(behind, 25);  // swung round from its turned start to follow the heading
  rig->ResetCamera();
  EXPECT_NEAR(WrapDegrees(rig->transform().eulerAngles().y), c.transform().eulerAngles().y, 0.05f);
  // The camera looks at the car from behind and above.
  const Transform& cam = rig->cameraObject()->transform();
  EXPECT_GT(cam.position().y, c.transform().position().y + 1);
  EXPECT_GT(Vec3::Dot(cam.forward(), (c.transform().position() - cam.position()).Normalized()),
            0.95f);
}

}  // namespace
}  // namespace vx::test
