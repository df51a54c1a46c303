// The garage's free rewards: the daily bonus with its tiles, the diamond advert button and its
// recharge, and the shared popup that holds the counters until it closes.
#include <gmock/gmock.h>

#include "GarageFixture.h"
#include "adverts/AdsManager.h"
#include "customisation/CameraController.h"
#include "engine/animation/Animator.h"
#include "engine/ui/UiGroup.h"
#include "platform/ads/AdvertService.h"

namespace vx::test {
namespace {

constexpr const char* kPopup = "GarageCanvas/Popup";
constexpr const char* kClose = "GarageCanvas/Popup/Close";
constexpr const char* kGoldText = "GarageCanvas/TopBar/GoldCounter/Amount";
constexpr const char* kDiamondText = "GarageCanvas/TopBar/DiamondCounter/Amount";
constexpr const char* kAdButton = "GarageCanvas/TopBar/DiamondAd";

class RewardsTest : public GarageFixture {
 protected:
  // Opens the garage with `gold` and `diamond`, then raises the world's bonus flag for day `day`
  // as the daily check does, and lets the garage pay it.
  VX_MainMenuManager& Bonus(int day, int gold = 100, int diamond = 7) {
    Profile([&](DataFactoryManager& d) {
      d.gold = gold;
      d.diamond = diamond;
    });
    auto& m = OpenGarage();
    // The day is set in memory after the garage has opened, and before the flag goes up, because
    // the next frame pays by whatever day it finds.
    data().dayAttended = day;
    world().dailyBonusAvailable = true;
    Frames(1);
    return m;
  }
  bool Orbit() { return Menu()->cameraControl->operatePermit; }
};

TEST_F(RewardsTest, TheDailyBonusPaysByDayAndLightsTheTiles) {
  // The expected totals start from Bonus's 100 gold and 7 diamonds. The gold fits 500 * (day + 1):
  // day 1 pays 1000, day 4 pays 2500, day 9 pays 5000. Day 10 pays 20 diamonds instead and sets
  // the day count back to 0.
  struct Case {
    int day, gold, diamond, dayAfter;
  } cases[] = {
      {1, 1100, 7, 1},
      {4, 2600, 7, 4},
      {9, 5100, 7, 9},
      {10, 100, 27, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("day " + std::to_string(c.day));
    // A new engine for each day, so that no enlarged tile or waiting trigger is carried over from
    // the round before.
    Boot();
    auto& m = Bonus(c.day);
    EXPECT_FALSE(world().dailyBonusAvailable);
    EXPECT_TRUE(Shown(kPopup));
    EXPECT_TRUE(Shown("GarageCanvas/Popup/DailyReward"));
    EXPECT_FALSE(Shown("GarageCanvas/Popup/GoldAmount"));
    EXPECT_FALSE(Shown("GarageCanvas/Popup/DiamondAmount"));
    EXPECT_EQ(TextAt("GarageCanvas/Popup/Message"), "daily reward\nday " + std::to_string(c.day));
    EXPECT_FALSE(Orbit());

    ASSERT_EQ(m.dailyRewardRects.size(), 10u);
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE("tile " + std::to_string(i));
      const Vec3 scale = m.dailyRewardRects[static_cast<std::size_t>(i)]->transform().localScale();
      const float alpha =
          m.dailyRewardRects[static_cast<std::size_t>(i)]->object().Get<UiGroup>()->alpha;
      // Days count from 1 and tiles from 0. On day 4, tile 3 is enlarged to 1.3, tiles 0 to 2 are
      // dimmed to 0.35, and tiles 4 to 9 keep full size and opacity.
      const bool today = i == c.day - 1;
      EXPECT_FLOAT_EQ(scale.x, today ? 1.3f : 1);
      EXPECT_FLOAT_EQ(scale.y, today ? 1.3f : 1);
      EXPECT_FLOAT_EQ(scale.z, today ? 1.3f : 1);
      EXPECT_FLOAT_EQ(alpha, i < c.day - 1 ? 0.35f : 1);
    }

    EXPECT_EQ(data().gold, c.gold);
    EXPECT_EQ(data().diamond, c.diamond);
    EXPECT_EQ(data().dayAttended, c.dayAfter);
    // Read back from disk while the popup is still open: the payment must not wait for the popup
    // to close before it is stored.
    const auto saved = Saved();
    EXPECT_EQ(saved.gold, c.gold);
    EXPECT_EQ(saved.diamond, c.diamond);
    EXPECT_EQ(saved.dayAttended, c.dayAfter);

    // The rewarded counter waits with its bounce for the popup to close.
    Animator* bounced = c.day >= 10 ? m.diamondUIAnim : m.goldUIAnim;
    Animator* still = c.day >= 10 ? m.goldUIAnim : m.diamondUIAnim;
    // A disabled animator does not consume its trigger, so Jump stays set until closing the popup
    // enables it again. The other counter keeps running, with no trigger set.
    EXPECT_FALSE(bounced->enabled());
    EXPECT_TRUE(bounced->GetTrigger("Jump"));
    EXPECT_TRUE(still->enabled());
    EXPECT_FALSE(still->GetTrigger("Jump"));
  }
}

TEST_F(RewardsTest, TheCountersHoldTheirTotalsUntilThePopupCloses) {
  auto& m = Bonus(3, 250, 7);  // pays 2000
  const std::string before = VX_MainMenuManager::PatternText(250);
  EXPECT_EQ(TextAt(kGoldText), before);
  // Two seconds of frames show that the counter is held back and not merely late, since the
  // profile already has 250 + 2000 = 2250.
  Seconds(2);
  EXPECT_EQ(TextAt(kGoldText), before);
  EXPECT_EQ(data().gold, 2250);

  Press(kClose);
  EXPECT_FALSE(Shown(kPopup));
  EXPECT_TRUE(Orbit());
  EXPECT_TRUE(m.goldUIAnim->enabled());
  EXPECT_EQ(TextAt(kGoldText), VX_MainMenuManager::PatternText(2250));
  EXPECT_EQ(TextAt(kDiamondText), VX_MainMenuManager::PatternText(7));
  EXPECT_FALSE(m.goldUIAnim->GetTrigger("Jump"));  // consumed: the bounce played
  EXPECT_TRUE(m.cash->IsPlaying());
}

TEST_F(RewardsTest, ClosingThePopupIsSilentWithSoundOff) {
  // The sound flag is what sets this apart from the test above, where closing the popup plays the
  // cash sound.
  Profile([](DataFactoryManager& d) { d.soundFlag = false; });
  auto& m = OpenGarage();
  data().dayAttended = 1;
  world().dailyBonusAvailable = true;
  Frames(1);
  Press(kClose);
  EXPECT_FALSE(m.cash->IsPlaying());
}

TEST_F(RewardsTest, ABonusRaisedBeforeTheShowroomStandsWaitsForIt) {
  Profile([](DataFactoryManager& d) { d.dayAttended = 2; });
  world().dailyBonusAvailable = true;
  // Loaded directly because OpenGarage runs ten frames and expects the showroom to stand, which is
  // past the moment tested here.
  engine_->scenes().LoadNow("Garage");
  Frames(3);  // under the showroom's 0.1 s
  ASSERT_FALSE(Menu()->showroomBuilt());
  EXPECT_FALSE(Shown(kPopup));
  EXPECT_TRUE(world().dailyBonusAvailable);
  // Three frames of 1/60 s make 0.05 s; five more bring the total to about 0.13 s, past the
  // showroom's delay. The flag has to stay up in between, or the bonus would be lost.
  Frames(5);
  EXPECT_TRUE(Menu()->showroomBuilt());
  EXPECT_TRUE(Shown(kPopup));
  EXPECT_EQ(data().gold, 1500);
}

// Digits stand in groups of three, and the space before a missing group is kept. 7 fills one of
// four groups, so three spaces lead; 1500 fills two, so two lead and one divides. Zero gives the
// spaces without a digit.
TEST(PatternText, KeepsThePatternsSpacesInFrontOfTheDigits) {
  EXPECT_EQ(VX_MainMenuManager::PatternText(0), "   ");
  EXPECT_EQ(VX_MainMenuManager::PatternText(7), "   7");
  EXPECT_EQ(VX_MainMenuManager::PatternText(1500), "  1 500");
  EXPECT_EQ(VX_MainMenuManager::PatternText(1234567), " 1 234 567");
  EXPECT_EQ(VX_MainMenuManager::PatternText(2147483647), "2 147 483 647");
}

class DiamondAdTest : public RewardsTest {
 protected:
  // An advert service whose placements are ready a second after it starts and whose adverts
  // end by themselves with `result`.
  VX_MainMenuManager& Open(AdvertResult result) {
    Boot();
    AdvertSettings s;
    s.readySeconds = 1;
    s.advertSeconds = 2;
    s.result = result;
    // The service goes in after Boot and before the garage opens. Profile and OpenGarage boot an
    // engine only when there is none, so they keep this one and its service.
    engine_->AddSystem<AdvertService>(*engine_, s);
    Profile([](DataFactoryManager& d) { d.diamond = 4; });
    return OpenGarage();
  }
  float GarageTime() { return Menu()->garageTime; }
};

TEST_F(DiamondAdTest, TheButtonWaitsFiveSecondsAndTheRechargeDelayAfterEachPress) {
  for (AdvertResult result : {AdvertResult::Skipped, AdvertResult::Finished}) {
    SCOPED_TRACE(ToString(result));
    auto& m = Open(result);
    // Ready from the first second on; hidden all the same for the first five.
    while (GarageTime() <= 5) {
      ASSERT_FALSE(Shown(kAdButton)) << GarageTime();
      Frames(1);
    }
    ASSERT_TRUE(AdsManager::ads->Is_DiamondAdReady());
    // The loop ends as the garage's clock passes 5; one more frame lets the garage act on that and
    // show the button.
    Frames(1);
    ASSERT_TRUE(Shown(kAdButton));

    const float pressed = GarageTime();
    Press(kAdButton);
    // Hidden for the whole delay, whether the advert pays or not; the placement is ready
    // again long before.
    while (GarageTime() <= pressed + m.diamondAdRechargeDelay - 0.05f) {
      ASSERT_FALSE(Shown(kAdButton)) << GarageTime() - pressed;
      Frames(1);
      // A finished advert raises the popup during the wait and a skipped one does not, so it is
      // closed only if it is there; Press would fail on a missing button.
      if (Shown("GarageCanvas/Popup/Close")) Press(kClose);
    }
    // The loop stops 0.05 s, three frames, short of the delay so that rounding in the summed frame
    // times cannot upset it. Another 0.2 s then lands safely beyond the delay.
    Seconds(0.2);
    EXPECT_TRUE(Shown(kAdButton));
    EXPECT_EQ(data().diamond, result == AdvertResult::Finished ? 5 : 4);
    EXPECT_EQ(Saved().diamond, data().diamond);
  }
}

TEST_F(DiamondAdTest, AFinishedAdvertAnnouncesOneDiamond) {
  auto& m = Open(AdvertResult::Finished);
  Seconds(5.5);
  Press(kAdButton);
  // The limit of 600 frames is ten seconds against an advert of two. If no popup comes, the loop
  // still ends and the next check reports it.
  for (int i = 0; i < 600 && !Shown(kPopup); ++i) Frames(1);
  ASSERT_TRUE(Shown(kPopup));
  EXPECT_EQ(TextAt("GarageCanvas/Popup/Message"), "ad reward gained");
  EXPECT_FALSE(Shown("GarageCanvas/Popup/GoldAmount"));
  EXPECT_TRUE(Shown("GarageCanvas/Popup/DiamondAmount"));
  EXPECT_EQ(TextAt("GarageCanvas/Popup/DiamondAmount/Amount"), "1");
  EXPECT_FALSE(Shown("GarageCanvas/Popup/DailyReward"));
  EXPECT_EQ(data().diamond, 5);
  EXPECT_EQ(TextAt(kDiamondText), VX_MainMenuManager::PatternText(4));  // held
  EXPECT_FALSE(m.diamondUIAnim->enabled());
  Press(kClose);
  EXPECT_EQ(TextAt(kDiamondText), VX_MainMenuManager::PatternText(5));
}

}  // namespace
}  // namespace vx::test
