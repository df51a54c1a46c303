// Handling, car by car: every catalogue car at upgrade level 0 and with every upgrade at 5,
// applied as the driving scene applies them (WorldManager::UpgradeCar), driven headless on the
// flat test ground. Steering cannot spin a car, a handbrake slide ends once the wheel is let go,
// the upgrades shorten the sprint and the stop, a step is a bump, a parked car stays put.
// With VX_HANDLING_TABLE set to a file, the run writes there the README's handling table
// (tools/handling-table puts it into the README).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "DriveFixture.h"
#include "core/DataFactoryManager.h"
#include "core/WorldManager.h"
#include "engine/physics/Collider.h"
#include "tests/support/TestSupport.h"

namespace vx::test {
namespace {

float Slip(const RigidBody& rb) {
  const Vec3 v = rb.velocity();
  const Vec3 f = rb.rotation() * Vec3::Forward(), r = rb.rotation() * Vec3::Right();
  return std::atan2(std::fabs(Vec3::Dot(v, r)), std::fabs(Vec3::Dot(v, f))) * 57.2958f;
}
float Signed(float degrees) { return WrapDegrees(degrees + 180) - 180; }

// One car at one upgrade level on a test ground of its own.
class Proving {
 public:
  Proving(int index, int level) : data_("vx-handling") {
    engine_ = std::make_unique<Engine>(EngineOptions{VX_CONTENT_DIR, data_.path(), nullptr});
    RegisterGameTypes(*engine_);
    engine_->scenes().LoadNow("TestGround");
    engine_->Copy(*engine_->resources().Load<Template>("Persistent/GameState"));
    DataFactoryManager* d = DataFactoryManager::data;
    d->cars.resize(std::size(kCars));
    DataCars& r = d->cars[static_cast<std::size_t>(index)];
    r.engineLevel = r.turboLevel = r.suspensionLevel = r.brakeLevel = r.wheelLevel = level;
    // As the driving scene makes the car: a copy, dressed, started, then upgraded.
    auto t = engine_->resources().Load<Template>(std::string("VX_Assets/Cars/") + kCars[index]);
    car_ = engine_->Copy(*t, {0, 0.2f, 0}, Quat())->Get<VehicleController>();
    car_->externalInput = true;
    VehicleCustomizer::ChangeWheels(car_, WheelCatalog::Instance(*engine_)->wheels.at(0).wheel, 1);
    car_->StartEngine();
    WorldManager::world->UpgradeCar(car_, index);
    Run(
        1.5f, [](float) {}, [] {});
  }

  VehicleController& car() { return *car_; }
  RigidBody& body() { return *car_->body(); }
  Engine& engine() { return *engine_; }
  float kmh() const { return car_->speed; }

  // Frames for `seconds`: `inputs(t)` sets the car's inputs before each, `each()` looks after.
  template <class Inputs, class Each>
  void Run(float seconds, Inputs&& inputs, Each&& each) {
    const int frames = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < frames; ++i) {
      car_->throttleInput = car_->brakeInput = car_->steerInput = car_->handbrakeInput = 0;
      inputs(static_cast<float>(i) * kDt);
      engine_->Step(kDt);
      each();
    }
  }
  template <class Inputs>
  void Run(float seconds, Inputs&& inputs) {
    Run(seconds, inputs, [] {});
  }
  // Frames with the throttle and brake given until `done` holds; the seconds it took.
  template <class Done>
  float Until(Done&& done, float throttle, float brake, float limit = 60) {
    float t = 0;
    while (!done() && t < limit) {
      Run(kDt, [&](float) {
        car_->throttleInput = throttle;
        car_->brakeInput = brake;
      });
      t += kDt;
    }
    return t;
  }
  // On the ground at `at` with the rotation `heading`, already moving forward at `kmh`.
  void Place(Vec3 at, float kmh, Quat heading = Quat()) {
    car_->ResetCarToTransform(engine_->Find("SpawnPoint")->transform());
    body().Teleport(at, heading);
    body().SetVelocity(heading * Vec3{0, 0, kmh / 3.6f});
  }
  float Cruise(float kmh) const {
    return std::clamp((kmh - car_->speed) * 0.2f + 0.3f, 0.0f, 1.0f);
  }

 private:
  ScratchDir data_;
  std::unique_ptr<Engine> engine_;
  VehicleController* car_ = nullptr;
};

struct Figures {
  float toHundred = 0, top = 0, stop = 0;  // seconds, km/h, metres
};

// The README's table: one row per car, both levels.
struct Row {
  const char* drive;
  Figures base, top;
};
std::map<int, Row>& Table() {
  static std::map<int, Row> rows;
  return rows;
}

class HandlingTest : public ::testing::TestWithParam<int> {
 protected:
  static void TearDownTestSuite() {
    const char* file = std::getenv("VX_HANDLING_TABLE");
    if (!file) return;
    std::ofstream out(file);
    out << "| Car | Drive | 0–100 km/h | Top speed | 100–0 km/h |\n|---|---|---|---|---|\n";
    for (const auto& [index, row] : Table()) {
      char line[256];
      std::snprintf(line, sizeof line,
                    "| %s | %s | %.1f / %.1f s | %.0f / %.0f km/h | %.1f / %.1f m |\n",
                    kCars[index] + 3, row.drive, row.base.toHundred, row.top.toHundred,
                    row.base.top, row.top.top, row.base.stop, row.top.stop);
      out << line;
    }
  }

  // Sprint from rest to 100 and on to the top speed, then the stop from 100; the car is then
  // held where it stopped with the brake still down.
  static Figures SprintAndStop(Proving& p) {
    Figures f;
    f.toHundred = p.Until([&] { return p.kmh() >= 100; }, 1, 0);
    // On to the top: until it gains no more than half a km/h in two seconds.
    for (float last = -1; p.kmh() - last > 0.5f && p.kmh() < p.car().maximumSpeed - 1;) {
      last = p.kmh();
      p.Run(2, [&](float) { p.car().throttleInput = 1; });
    }
    f.top = p.kmh();
    p.Until([&] { return p.kmh() <= 103; }, 0, 1);
    p.Until([&] { return p.kmh() <= 100; }, 0, 0);
    const Vec3 from = p.body().position();
    const float t = p.Until([&] { return p.kmh() < 0.5f; }, 0, 1, 10);
    f.stop = Vec3::Distance(p.body().position(), from);
    EXPECT_LT(t, 10) << "still at " << p.kmh() << " km/h";
    const Vec3 stopped = p.body().position();
    p.Run(0.4f, [&](float) { p.car().brakeInput = 1; });
    EXPECT_LT(Vec3::Distance(p.body().position(), stopped), 0.01f) << "the brake held it still";
    return f;
  }

  // The worst slip angle while at full throttle the car is steered fully for `steerFor`
  // seconds from `kmh`, then let go, over `seconds` in all. A key reaches full lock in a
  // quarter of a second, so a short tap is not a full lock.
  static float WorstSlip(Proving& p, Vec3 at, float kmh, float steerFor, float seconds) {
    p.Place(at, kmh);
    p.Run(0.5f, [&](float) { p.car().throttleInput = p.Cruise(kmh); });
    float worst = 0;
    p.Run(
        seconds,
        [&](float t) {
          p.car().throttleInput = 1;
          p.car().steerInput = t < steerFor - 1e-4f ? 1.0f : 0.0f;
        },
        [&] { worst = std::max(worst, Slip(p.body())); });
    return worst;
  }

  static void CheckLevel(Proving& p, const std::string& what) {
    SCOPED_TRACE(what);
    // Steady steering at full throttle, and key taps, never spin the car.
    EXPECT_LT(WorstSlip(p, {-150, 0, 0}, 60, 99, 4), 30) << "full lock at 60 km/h";
    EXPECT_LT(WorstSlip(p, {-100, 0, 300}, 120, 99, 4), 30) << "full lock at 120 km/h";
    EXPECT_LT(WorstSlip(p, {-50, 0, 600}, 80, 0.2f, 3), 30) << "0.2 s tap at 80 km/h";
    EXPECT_LT(WorstSlip(p, {0, 0, 900}, 80, 0.5f, 3), 30) << "0.5 s tap at 80 km/h";
    EXPECT_LT(WorstSlip(p, {50, 0, 1200}, 120, 0.2f, 3), 30) << "0.2 s tap at 120 km/h";
    EXPECT_LT(WorstSlip(p, {100, 0, 1500}, 120, 0.5f, 3), 30) << "0.5 s tap at 120 km/h";

    // A handbrake turn at 80 km/h, then the wheel let go: it grips again within 2 s and never
    // goes backwards.
    p.Place({150, 0, 0}, 80);
    p.Run(0.3f, [&](float) { p.car().throttleInput = p.Cruise(80); });
    float slid = 0, recovered = -1, backwards = 1e9f, t = 0;
    p.Run(
        0.7f,
        [&](float) {
          p.car().steerInput = 1;
          p.car().handbrakeInput = 1;
        },
        [&] { slid = std::max(slid, Slip(p.body())); });
    p.Run(
        3, [](float) {},
        [&] {
          t += kDt;
          if (recovered < 0 && Slip(p.body()) < 10) recovered = t;
          if (p.kmh() > 3) backwards = std::min(backwards, p.car().forwardSpeed);
        });
    EXPECT_GT(slid, 15) << "the handbrake brought the tail round";
    EXPECT_GE(recovered, 0);
    EXPECT_LE(recovered, 2) << "seconds to grip again";
    EXPECT_GT(backwards, 0) << "m/s forward at the least";

    // A 25 cm step at 50 km/h: a bump, not a launch.
    auto& step = p.engine().CreateObject("Step");
    step.transform().SetPosition({-150, 0.125f, 2100});
    step.Add<BoxCollider>().size = {20, 0.25f, 60};
    p.Place({-150, 0, 2040}, 50);
    float highest = 0;
    p.Run(
        3.5f, [&](float) { p.car().throttleInput = p.Cruise(50); },
        [&] { highest = std::max(highest, p.body().position().y); });
    EXPECT_GT(p.body().position().z, 2075) << "it drove up onto the step";
    EXPECT_LT(highest - 0.25f, 0.10f) << "metres above its ride height on the step";

    // Body roll in a 1 g corner and pitch under the brakes: visible, 2 to 5 degrees per g.
    p.Place({-50, 0, 2500}, 70);
    p.Run(3, [&](float) {
      p.car().throttleInput = p.Cruise(70);
      p.car().steerInput = 1;
    });
    const float lateral = std::fabs(p.body().angularVelocity().y) * p.kmh() / 3.6f / 9.81f;
    const float roll = std::fabs(Signed(p.body().rotation().EulerAngles().z));
    EXPECT_GT(lateral, 0.8f);
    EXPECT_GE(roll / lateral, 2.0f);
    EXPECT_LE(roll / lateral, 5.0f);
    p.Place({50, 0, 2500}, 100);
    p.Run(0.5f, [&](float) { p.car().throttleInput = p.Cruise(100); });
    const float level = Signed(p.body().rotation().EulerAngles().x);
    float pitch = 0;
    p.Run(
        0.6f, [&](float) { p.car().brakeInput = 1; },
        [&] {
          pitch = std::max(pitch, std::fabs(Signed(p.body().rotation().EulerAngles().x) - level));
        });
    const float before = p.kmh();
    p.Run(0.1f, [&](float) { p.car().brakeInput = 1; });
    const float decel = (before - p.kmh()) / 3.6f / 0.1f / 9.81f;
    EXPECT_GE(pitch / decel, 2.0f);
    EXPECT_LE(pitch / decel, 5.0f);

    // Off the throttle the engine holds the car back.
    p.Place({150, 0, 2500}, 106);
    p.Run(0.2f, [](float) {});
    const float from = p.kmh();
    EXPECT_LT(p.Until([&] { return p.kmh() <= from - 5; }, 0, 0, 5), 2.5f)
        << "seconds to lose 5 km/h from " << from;

    // Parked with the engine running it does not creep, on the flat with the wheel held over,
    // or on a 20 degree slope with and without.
    auto& slope = p.engine().CreateObject("Slope");
    const Quat tilt = Quat::Euler(-20, 0, 0);  // rising towards +z
    slope.transform().SetPosition({100, 0, 3500});
    slope.transform().SetRotation(tilt);
    slope.Add<BoxCollider>().size = {30, 1, 80};
    const Vec3 onSlope = Vec3{100, 0, 3500} + tilt * Vec3{0, 0.5f, 0};
    struct Park {
      const char* where;
      Vec3 at;
      Quat rotation;
      float steer;
    } parks[] = {{"flat, wheel over", {-100, 0, 3500}, Quat(), 1},
                 {"slope", onSlope, tilt, 0},
                 {"slope, wheel over", onSlope, tilt, 1}};
    for (const Park& k : parks) {
      p.Place(k.at, 0, k.rotation);
      p.Run(3, [&](float) { p.car().steerInput = k.steer; });
      const Vec3 rest = p.body().position();
      p.Run(20, [&](float) { p.car().steerInput = k.steer; });
      EXPECT_LT(Vec3::Distance(p.body().position(), rest), 0.005f) << k.where;
    }
  }
};

TEST_P(HandlingTest, SteersBrakesAndParksAsTrustedAndEveryUpgradeShows) {
  const int index = GetParam();
  Figures levels[2];
  const char* drive = "";
  for (int i = 0; i < 2; ++i) {
    const int level = i * 5;
    Proving p(index, level);
    levels[i] = SprintAndStop(p);
    const char* const drives[] = {"front", "rear", "all four"};
    drive = drives[static_cast<int>(p.car().driveType)];
    CheckLevel(p, "level " + std::to_string(level));
  }
  const Figures &base = levels[0], &top = levels[1];
  Table()[index] = {drive, base, top};
  // The classes spread out and the top level stays believable.
  EXPECT_GE(base.top, 155);
  EXPECT_LE(base.top, 285);
  EXPECT_LE(top.top, base.top * 1.35f);
  // Brakes short of the tyres' grip as built, near it at the top level.
  const float g = 100 / 3.6f * 100 / 3.6f / (2 * base.stop) / 9.81f;
  EXPECT_GE(g, 0.7f) << base.stop << " m";
  EXPECT_LE(g, 0.95f) << base.stop << " m";
  EXPECT_LE(top.stop, base.stop * 0.85f);
  EXPECT_LE(top.toHundred, base.toHundred * 0.9f);
}

// The tail's angle out to the right, as in a left turn's slide: degrees, signed.
float TailOut(const RigidBody& rb) {
  const Vec3 v = rb.velocity();
  const Quat r = rb.rotation();
  return std::atan2(Vec3::Dot(v, r * Vec3::Right()), Vec3::Dot(v, r * Vec3::Forward())) * 57.2958f;
}

// A player on the keyboard keeping a left turn's slide at 30 degrees for `seconds`: the steering
// key tapped towards the slide when the tail swings further out than wanted and the other way
// when it comes back, the throttle let up while the tail is too far out. How long the car slid
// between 15 and 60 degrees, and the slowest it went forward.
struct Held {
  float seconds = 0, slowest = 1e9f;
};
Held HoldSlideOnTheKeys(Proving& p, float seconds) {
  constexpr float kAim = 30;
  float last = TailOut(p.body());
  bool gas = true;
  Held held;
  p.Run(
      seconds,
      [&](float) {
        const float now = TailOut(p.body());
        const float want = (now - kAim) / 10 + (now - last) / kDt * 0.02f;
        last = now;
        p.car().steerInput = want > 0.33f ? 1.0f : want < -0.33f ? -1.0f : 0.0f;
        if (now > kAim + 10) gas = false;
        if (now < kAim) gas = true;
        p.car().throttleInput = gas ? 1.0f : 0.0f;
      },
      [&] {
        const float s = Slip(p.body());
        if (s > 15 && s < 60) held.seconds += kDt;
        held.slowest = std::min(held.slowest, p.car().forwardSpeed);
      });
  return held;
}

// A player on the keyboard holds a drift in every rear-drive car: the handbrake brings the
// tail out, then keys alone keep it there.
TEST(DriftTest, EveryRearDriveCarHoldsADriftOnTheKeyboard) {
  for (int index = 0; index < static_cast<int>(std::size(kCars)); ++index) {
    Proving p(index, 0);
    if (p.car().driveType != DriveType::RearWheels) continue;
    SCOPED_TRACE(kCars[index]);
    p.Place({0, 0, 0}, 70);
    p.Run(0.3f, [&](float) { p.car().throttleInput = p.Cruise(70); });
    p.Run(1.2f, [&](float) {
      p.car().steerInput = -1;
      p.car().handbrakeInput = TailOut(p.body()) < 30 ? 1.0f : 0.0f;
    });
    const Held held = HoldSlideOnTheKeys(p, 7);
    EXPECT_GT(held.seconds, 6) << "seconds of the 7 in the slide";
    EXPECT_GT(held.slowest, 0);
    EXPECT_GT(p.kmh(), 25) << "the throttle kept it going";
  }
}

// A sharp lift at the limit provokes a rear-drive car too. Cornering on full throttle at full
// lock, the throttle key let up for 0.4 s: the nose tucks in, and back on the throttle the tail
// comes out into a slide the same keys hold. Without the lift the same keys only corner, and so
// they do after a blip of the throttle. Lifted and kept off the throttle, the car tucks in and
// grips again; lifted and floored again with the wheel still held into the turn, the tail comes
// out and the car gathers it: a slide nobody catches does not spin the car.
TEST(DriftTest, ASharpLiftAtTheLimitStartsASlideInEveryRearDriveCar) {
  for (int index = 0; index < static_cast<int>(std::size(kCars)); ++index) {
    for (int level : {0, 5}) {
      Proving p(index, level);
      if (p.car().driveType != DriveType::RearWheels) continue;
      for (float kmh : {60.0f, 110.0f}) {
        SCOPED_TRACE(std::string(kCars[index]) + " level " + std::to_string(level) + " at " +
                     std::to_string(static_cast<int>(kmh)) + " km/h");
        // Into the corner at the limit, then the throttle off for `lift` seconds.
        auto corner = [&](float lift) {
          p.Place({0, 0, 0}, kmh);
          p.Run(0.5f, [&](float) { p.car().throttleInput = p.Cruise(kmh); });
          p.Run(2, [&](float) {
            p.car().steerInput = -1;
            p.car().throttleInput = 1;
          });
          p.Run(lift, [&](float) { p.car().steerInput = -1; });
        };
        // The worst slide over `seconds` at full lock, on the throttle or off it.
        auto held = [&](float seconds, float throttle) {
          float worst = 0;
          p.Run(
              seconds,
              [&](float) {
                p.car().steerInput = -1;
                p.car().throttleInput = throttle;
              },
              [&] { worst = std::max(worst, Slip(p.body())); });
          return worst;
        };
        corner(0.4f);
        const Held lifted = HoldSlideOnTheKeys(p, 6);
        EXPECT_GT(lifted.seconds, 4.5f) << "seconds of the 6 in the slide after the lift";
        EXPECT_GT(lifted.slowest, 0);

        corner(0);
        EXPECT_LT(HoldSlideOnTheKeys(p, 6).seconds, 0.5f) << "no lift, no slide";
        corner(0.15f);
        EXPECT_LT(held(3, 1), 10) << "a blip of the throttle";
        corner(0);
        EXPECT_LT(held(3, 0), 15) << "lifted and held off the throttle";
        EXPECT_LT(Slip(p.body()), 6);
        corner(0.4f);
        EXPECT_LT(held(6, 1), 60) << "floored again with the wheel held into the turn";
        EXPECT_LT(Slip(p.body()), 10) << "and gathered";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cars, HandlingTest,
                         ::testing::Range(0, static_cast<int>(std::size(kCars))),
                         [](const auto& info) { return std::string(kCars[info.param]); });

}  // namespace
}  // namespace vx::test
