// The advert service stand-in as the player meets it: the full-screen advert and its button.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "platform/ads/AdvertService.h"

namespace vx {
namespace {

// Each test initialises the service itself, so the state before initialisation can be tested too.
// Placements are ready after 1 s and adverts last 3 s, stepped 0.1 s at a time.
class AdvertServiceTest : public ::testing::Test {
 protected:
  AdvertServiceTest() : engine_(EngineOptions{VX_CONTENT_DIR, "/nonexistent", nullptr}) {
    AdvertSettings s;
    s.readySeconds = 1;
    s.advertSeconds = 3;
    service_ = &engine_.AddSystem<AdvertService>(engine_, s);
  }
  void Seconds(double s) { engine_.Run(static_cast<float>(s), 0.1f); }
  void Show(const std::string& placement) {
    auto content = service_->GetAdvertContent(placement);
    // In a helper an ASSERT leaves only the helper, so the test goes on with no advert shown and
    // its later checks fail as well.
    ASSERT_NE(content, nullptr);
    service_->Show(*content, [this](AdvertResult r) { results_.push_back(r); });
  }
  void PressClose() {
    SceneObject* close = engine_.Find("AdvertScreen/Close");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->Call("Press"));
  }
  std::string Shown(const char* path) {
    SceneObject* o = engine_.Find(path);
    return o ? o->Get<Text>()->text : "<none>";
  }

  Engine engine_;
  AdvertService* service_;
  std::vector<AdvertResult> results_;
};

// One placement is shown twice without a scripted result: the first advert is closed during the
// countdown and the second after it, so only the moment of the press decides between Skipped and
// Finished.
TEST_F(AdvertServiceTest, ClosingBeforeTheCountdownEndsSkipsAndAfterItFinishes) {
  ASSERT_TRUE(service_->Initialize("1234567", false));
  Seconds(1);
  Show("rewardDiamond");
  engine_.Step(0.1f);
  EXPECT_EQ(Shown("AdvertScreen/Countdown"), "Reward in 3");
  EXPECT_EQ(Shown("AdvertScreen/Close/Label"), "Skip");
  PressClose();
  engine_.Step(0.1f);
  EXPECT_THAT(results_, ::testing::ElementsAre(AdvertResult::Skipped));
  EXPECT_EQ(engine_.Find("AdvertScreen"), nullptr);

  Seconds(1);  // the placement is ready again a second after its advert closed
  Show("rewardDiamond");
  Seconds(3);
  EXPECT_EQ(Shown("AdvertScreen/Countdown"), "Reward earned");
  EXPECT_EQ(Shown("AdvertScreen/Close/Label"), "Close");
  EXPECT_TRUE(results_.size() == 1);  // an advert stays until it is closed
  PressClose();
  // The result is read after a further frame, once the press has been dealt with.
  engine_.Step(0.1f);
  EXPECT_THAT(results_, ::testing::ElementsAre(AdvertResult::Skipped, AdvertResult::Finished));
}

TEST_F(AdvertServiceTest, NothingIsReadyOrShownBeforeInitialisation) {
  EXPECT_FALSE(service_->IsReady("rewardGold"));
  EXPECT_EQ(service_->GetAdvertContent("rewardGold"), nullptr);
  // The content is built by hand because GetAdvertContent gives null here. The failure still
  // reaches the callback, but a frame later and without raising showCount.
  service_->Show(AdvertContent{"rewardGold"}, [this](AdvertResult r) { results_.push_back(r); });
  EXPECT_TRUE(results_.empty());  // reported on the main thread at the next frame
  engine_.Step(0.1f);
  EXPECT_THAT(results_, ::testing::ElementsAre(AdvertResult::Failed));
  EXPECT_EQ(service_->showCount(), 0);
}

TEST_F(AdvertServiceTest, AGameIdentifierMustBeDigits) {
  EXPECT_FALSE(service_->Initialize("abc", false));
  EXPECT_FALSE(service_->IsInitialized());
  EXPECT_TRUE(engine_.log().Contains(
      "advert service: the game identifier \"abc\" is not a string of decimal digits; adverts "
      "stay off"));
}

TEST_F(AdvertServiceTest, ATestModeAdvertSaysSoAndAScriptedResultClosesIt) {
  ASSERT_TRUE(service_->Initialize("1234567", true));
  Seconds(1);
  service_->QueueResult(AdvertResult::Finished);
  Show("rewardGold");
  engine_.Step(0.1f);
  EXPECT_EQ(Shown("AdvertScreen/Title"), "Test advert");
  // 0.1 + 2.8 = 2.9 s, just short of the 3 s advert; the next 0.3 s carry it past the end, and the
  // queued result closes it.
  Seconds(2.8);
  EXPECT_TRUE(results_.empty());
  Seconds(0.3);
  EXPECT_THAT(results_, ::testing::ElementsAre(AdvertResult::Finished));
}

TEST_F(AdvertServiceTest, ShuttingDownWithAnAdvertOnScreenReportsNothing) {
  // Uses an engine of its own so that it can be destroyed in mid-test, while `called`, which the
  // callback holds by reference, is still alive.
  auto engine = std::make_unique<Engine>(EngineOptions{VX_CONTENT_DIR, "/nonexistent", nullptr});
  AdvertSettings settings;
  // Zero waiting time: a single step after Initialize is enough for the placement to have content.
  settings.readySeconds = 0;
  auto& service = engine->AddSystem<AdvertService>(*engine, settings);
  ASSERT_TRUE(service.Initialize("1", false));
  engine->Step(0.1f);
  bool called = false;
  service.Show(*service.GetAdvertContent("rewardDouble"), [&](AdvertResult) { called = true; });
  engine.reset();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace vx
