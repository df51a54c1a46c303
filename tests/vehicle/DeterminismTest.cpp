// A drive comes out the same to the bit in another process: nothing in the car's physics may
// depend on where things sit in memory, on the clock or on what ran before.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "DriveFixture.h"
#include "engine/physics/Collider.h"
#include "tests/support/TestSupport.h"

namespace vx::test {
namespace {

// The bits of every pose the car shows over a drive: launch, a handbrake slide held on the
// throttle, a brake to a stop, a reverse and a crash into a wall.
std::uint64_t DriveFingerprint() {
  ScratchDir data("vx-determinism");
  Engine engine(EngineOptions{VX_CONTENT_DIR, data.path(), nullptr});
  RegisterGameTypes(engine);
  engine.scenes().LoadNow("TestGround");
  auto& wall = engine.CreateObject("Wall");
  wall.transform().SetPosition({0, 1.5f, 70});
  wall.Add<BoxCollider>().size = {40, 3, 1};
  auto t = engine.resources().Load<Template>("VX_Assets/Cars/VX_Stinger");
  auto* c = engine.Copy(*t, {0, 0.2f, 0}, Quat())->Get<VehicleController>();
  c->externalInput = true;
  VehicleCustomizer::ChangeWheels(c, WheelCatalog::Instance(engine)->wheels.at(0).wheel, 1);
  c->StartEngine();
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&](float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) hash = (hash ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
  };
  for (int frame = 0; frame < 600; ++frame) {
    const float s = static_cast<float>(frame) * kDt;
    c->throttleInput = s < 3 || (s > 4 && s < 6) || s > 10 ? 1.0f : 0.0f;
    c->steerInput = s > 3 && s < 6 ? -1.0f : 0.0f;
    c->handbrakeInput = s > 3 && s < 3.6f ? 1.0f : 0.0f;
    c->brakeInput = s > 6 && s < 10 ? 1.0f : 0.0f;
    engine.Step(kDt);
    const Transform& tr = c->transform();
    for (float v : {tr.position().x, tr.position().y, tr.position().z, tr.rotation().x,
                    tr.rotation().y, tr.rotation().z, tr.rotation().w})
      mix(v);
  }
  return hash;
}

TEST(DeterminismTest, ADriveIsTheSameToTheBitInAnotherProcess) {
  if (const char* out = std::getenv("VX_DRIVE_FINGERPRINT")) {
    std::ofstream(out) << DriveFingerprint();
    return;
  }
  const std::uint64_t here = DriveFingerprint();
  EXPECT_EQ(DriveFingerprint(), here) << "twice in one process";
  ScratchDir dir("vx-determinism-child");
  const auto file = dir.path() / "fingerprint";
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  const std::string command = "VX_DRIVE_FINGERPRINT='" + file.string() + "' '" + self.string() +
                              "' --gtest_filter=DeterminismTest.* > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::uint64_t there = 0;
  std::ifstream(file) >> there;
  EXPECT_EQ(there, here) << "in another process";
}

}  // namespace
}  // namespace vx::test
