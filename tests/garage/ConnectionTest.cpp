// The garage's connection watchdog against the loopback time endpoint: a failing server, a
// server that answers after seven seconds, and the recovery that closes the no-connection
// screen a second after the first good answer. The fixture's frames await the endpoint's
// answers, and a late answer is one the endpoint holds for as long as the test says in game
// time, so no outcome here depends on how fast the machine runs.
#include <gmock/gmock.h>

#include "GarageFixture.h"
#include "app/timeserver/LoopbackTimeServer.h"
#include "customisation/CameraController.h"
#include "platform/time/TimeClient.h"
#include "platform/time/TimeText.h"

namespace vx::test {
namespace {

constexpr const char* kScreen = "InternetScreen";
constexpr const char* kStatus = "GarageCanvas/TopBar/ConnectionText";

class ConnectionTest : public GarageFixture {
 protected:
  // A garage entered for the first time in the run (no good time yet), asking `server`.
  void Open(LoopbackTimeServer& server) {
    Boot();
    world().serverTimeSuccess = false;
    world().dailyBonusReceived = true;  // the bonus is not under test here
    engine_->AddSystem<TimeClient>(PatientClientSettings(server));
    timeServer_ = &server;
    Profile([](DataFactoryManager&) {});
    engine_->scenes().LoadNow("Garage");
  }
  LoopbackTimeServerOptions Options() {
    LoopbackTimeServerOptions o;
    o.dataFolder = dir_ / "endpoint";
    return o;
  }
  // Frames until `done` holds, at most `seconds` of game time.
  bool FramesUntil(const std::function<bool()>& done, double seconds = 20) {
    for (int n = 0; !done(); ++n) {
      if (n > seconds / kDt) return false;
      Frames(1);
    }
    return true;
  }
  bool Asking() { return TimeClient::Of(*engine_)->RequestInFlight(); }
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
  ASSERT_TRUE(FramesUntil([&] { return Log("Main Time Called") == 1; }, 30));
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
  LoopbackTimeServer server(Options());
  server.Hold();
  Open(server);
  ASSERT_TRUE(FramesUntil([&] { return Asking(); }));
  const double asked = GarageTime();
  Frames(2);
  EXPECT_EQ(TextAt(kStatus), "connecting...");
  EXPECT_FALSE(Shown(kScreen));

  // Past the five-second time-out the connection counts as lost; the request goes on.
  Seconds(5.2);
  EXPECT_TRUE(Shown(kScreen));
  EXPECT_FALSE(Orbit());
  Frames(1);
  EXPECT_EQ(TextAt(kStatus), "connection failed!");
  EXPECT_EQ(Log("Main Time Called"), 0);
  EXPECT_TRUE(Asking());

  // The answer seven seconds after the question.
  Seconds(asked + 7 - GarageTime());
  server.Release();
  Frames(1);
  EXPECT_EQ(Log("Main Time Called"), 1);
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
  LoopbackTimeServer server(Options());
  server.Hold();
  Open(server);
  world().dailyBonusReceived = false;
  ASSERT_TRUE(FramesUntil([&] { return Asking(); }));
  engine_->scenes().Unload("Garage");
  Frames(1);
  ASSERT_EQ(Menu(), nullptr);
  server.Release();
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
