// The garage's connection watchdog against the loopback time endpoint: a failing server, a
// server that answers after seven seconds, and the recovery that closes the no-connection
// screen a second after the first good answer.
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "GarageFixture.h"
#include "app/timeserver/LoopbackTimeServer.h"
#include "customisation/CameraController.h"
#include "platform/time/TimeClient.h"
#include "platform/time/TimeText.h"

namespace vx::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kScreen = "InternetScreen";
constexpr const char* kStatus = "GarageCanvas/TopBar/ConnectionText";

class ConnectionTest : public GarageFixture {
 protected:
  // A garage entered for the first time in the run (no good time yet), asking `server`.
  void Open(LoopbackTimeServer& server) {
    Boot();
    world().serverTimeSuccess = false;
    world().dailyBonusReceived = true;  // the bonus is not under test here
    engine_->AddSystem<TimeClient>(server.ClientSettings());
    Profile([](DataFactoryManager&) {});
    engine_->scenes().LoadNow("Garage");
  }
  LoopbackTimeServerOptions Options() {
    LoopbackTimeServerOptions o;
    o.dataFolder = dir_ / "endpoint";
    return o;
  }
  // Frames, letting real time pass for the server, until `done` holds (at most `realLimit`).
  bool FramesUntil(const std::function<bool()>& done, std::chrono::seconds realLimit = 20s) {
    const auto end = std::chrono::steady_clock::now() + realLimit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frames(1);
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }
  bool Orbit() { return Menu()->cameraControl->operatePermit; }
  float GarageTime() { return Menu()->garageTime; }
  int Log(const char* line) { return engine_->log().Count(line); }
};

TEST_F(ConnectionTest, AFailingServerShowsTheScreenUntilAPollSucceeds) {
  auto o = Options();
  o.fault = TimeAnswerFault::ServerError;
  LoopbackTimeServer server(o);
  Open(server);
  ASSERT_TRUE(FramesUntil([&] { return Shown(kScreen); }));
  Frames(1);
  EXPECT_EQ(TextAt(kStatus), "connection failed!");
  EXPECT_FALSE(world().serverTimeSuccess);
  EXPECT_FALSE(Orbit());

  // The next poll comes five seconds of garage time after entry; it fails again.
  Seconds(std::max(0.0f, 5.5f - GarageTime()));
  ASSERT_TRUE(FramesUntil([&] { return server.requestsReceived() >= 4; }));
  ASSERT_TRUE(FramesUntil([&] { return Log("Connection: False") >= 2; }));
  EXPECT_TRUE(Shown(kScreen));

  server.SetFault(TimeAnswerFault::None);
  ASSERT_TRUE(FramesUntil([&] { return Log("Main Time Called") == 1; }, 30s));
  const float answered = GarageTime();
  EXPECT_TRUE(world().serverTimeSuccess);
  EXPECT_TRUE(Orbit());
  EXPECT_EQ(TextAt(kStatus), "connection successful");
  EXPECT_TRUE(Shown(kScreen));  // closes a second later
  Seconds(0.9);
  EXPECT_TRUE(Shown(kScreen));
  Seconds(0.2);
  EXPECT_FALSE(Shown(kScreen));
  EXPECT_GE(GarageTime() - answered, 1);
  EXPECT_LT(engine_->log().Find("ServerTime Success"), engine_->log().Find("Main Time Called"));
}

TEST_F(ConnectionTest, AnAnswerAfterSevenSecondsIsLateButStillTaken) {
  auto o = Options();
  o.delay = 7000ms;
  LoopbackTimeServer server(o);
  Open(server);
  ASSERT_TRUE(FramesUntil([&] { return server.requestsReceived() >= 1; }));
  const auto asked = std::chrono::steady_clock::now();
  Frames(2);
  EXPECT_EQ(TextAt(kStatus), "connecting...");
  EXPECT_FALSE(Shown(kScreen));

  // Game time runs ahead of the server's seven real seconds: past the five-second time-out the
  // connection counts as lost.
  Seconds(5.2);
  ASSERT_LT(std::chrono::steady_clock::now() - asked, 6s) << "this machine is too slow to tell";
  EXPECT_TRUE(Shown(kScreen));
  EXPECT_FALSE(Orbit());
  Frames(1);
  EXPECT_EQ(TextAt(kStatus), "connection failed!");
  EXPECT_EQ(Log("Main Time Called"), 0);

  ASSERT_TRUE(FramesUntil([&] { return Log("Main Time Called") == 1; }));
  EXPECT_TRUE(world().serverTimeSuccess);
  EXPECT_TRUE(Orbit());
  EXPECT_EQ(TextAt(kStatus), "connection successful");
  Seconds(1.1);
  EXPECT_FALSE(Shown(kScreen));
}

TEST_F(ConnectionTest, ReenteringWithAGoodClockAsksOnlyOnThePeriodicCheck) {
  LoopbackTimeServer server(Options());
  Open(server);
  ASSERT_TRUE(FramesUntil([&] { return Log("Main Time Called") == 1; }));
  ASSERT_TRUE(FramesUntil([&] { return server.answersGiven() == 2; }));

  engine_->scenes().LoadNow("Garage");
  Frames(3);
  EXPECT_EQ(server.requestsReceived(), 2);
  Seconds(5.2);
  ASSERT_TRUE(FramesUntil([&] { return Log("Main Time Called") == 2; }));
  EXPECT_EQ(Log("ServerTime Success"), 2);
  EXPECT_FALSE(Shown(kScreen));
}

// A mended fault: a good poll every five seconds used to switch orbiting back on behind an open
// settings screen or popup. Every overlay keeps it off until the last one closes.
TEST_F(ConnectionTest, AGoodPollBehindAnOpenOverlayLeavesTheOrbitOff) {
  auto o = Options();
  LoopbackTimeServer server(o);
  Open(server);
  ASSERT_TRUE(FramesUntil([&] { return Log("Main Time Called") == 1; }));
  ASSERT_TRUE(Orbit());
  int answers = 1;
  const auto nextGoodPoll = [&] {
    Seconds(5.2);
    return FramesUntil([&] { return Log("Main Time Called") == answers + 1; }) && ++answers;
  };

  Menu()->OpenSettingsScreen();
  ASSERT_TRUE(nextGoodPoll());
  EXPECT_FALSE(Orbit());
  Menu()->CloseSettingsScreen();
  EXPECT_TRUE(Orbit());

  Menu()->DiamondRewardGained(1);
  ASSERT_TRUE(nextGoodPoll());
  EXPECT_FALSE(Orbit());
  Menu()->ClosePopUpPanel();
  EXPECT_TRUE(Orbit());

  // Closing the settings over a lost connection leaves the no-connection screen in charge.
  server.SetFault(TimeAnswerFault::ServerError);
  Seconds(5.2);
  ASSERT_TRUE(FramesUntil([&] { return Shown(kScreen); }));
  Menu()->OpenSettingsScreen();
  Menu()->CloseSettingsScreen();
  EXPECT_FALSE(Orbit());
  server.SetFault(TimeAnswerFault::None);
  ASSERT_TRUE(nextGoodPoll());
  EXPECT_TRUE(Orbit());
}

// The clock and the daily-bonus decision live in the world, which outlives the garage: an
// answer that comes after the player left the scene still sets them.
TEST_F(ConnectionTest, AnAnswerAfterTheGarageIsGoneStillReachesTheWorld) {
  auto o = Options();
  o.delay = 1500ms;
  LoopbackTimeServer server(o);
  Open(server);
  world().dailyBonusReceived = false;
  ASSERT_TRUE(FramesUntil([&] { return server.requestsReceived() >= 1; }));
  engine_->scenes().Unload("Garage");
  Frames(1);
  ASSERT_EQ(Menu(), nullptr);
  ASSERT_TRUE(FramesUntil([&] { return world().serverTimeSuccess; }));
  EXPECT_TRUE(world().dailyBonusReceived);
  EXPECT_TRUE(world().dailyBonusAvailable);  // a fresh profile's first day, paid on next entry
  EXPECT_GE(world().startTime, kEarliestServerTime);
  EXPECT_EQ(data().dayAttended, 1);
  EXPECT_EQ(Log("ServerTime Success"), 1);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

}  // namespace
}  // namespace vx::test
