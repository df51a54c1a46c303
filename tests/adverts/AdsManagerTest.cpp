#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "adverts/AdsManager.h"
#include "core/DataFactoryManager.h"
#include "core/GameTypes.h"
#include "core/WorldManager.h"
#include "engine/core/Engine.h"
#include "platform/ads/AdvertService.h"
#include "platform/nrbf/Decoder.h"
#include "tests/support/TestSupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What the garage and driving controllers would hear, with the profile as it stood then.
struct Heard {
  // In order of arrival. Each entry holds the balance at that moment, so a call made before the
  // payment reads differently from one made after it.
  std::vector<std::string> calls;
};

struct MenuStandIn : Component {
  // Not owned: points at the fixture's heard_ and has to be set before a reward arrives, since the
  // method below writes through it.
  Heard* heard = nullptr;
  void DiamondRewardGained(int amount) {
    heard->calls.push_back("DiamondRewardGained " + std::to_string(amount) + " with diamond " +
                           std::to_string(DataFactoryManager::data->diamond));
  }
  template <class B>
  static void Describe(B& t) {
    // The call finds the method by this string, so it has to match the name the manager uses.
    t.op("DiamondRewardGained", &MenuStandIn::DiamondRewardGained);
  }
};

// Hears both driving rewards, which arrive at different moments: GoldRewardGained comes before the
// gold is added, RefreshDoubleReward after the double reward has been paid.
struct GameStandIn : Component {
  Heard* heard = nullptr;
  void GoldRewardGained(std::string title, int amount) {
    heard->calls.push_back("GoldRewardGained " + title + " " + std::to_string(amount) +
                           " with gold " + std::to_string(DataFactoryManager::data->gold));
  }
  void RefreshDoubleReward() {
    heard->calls.push_back("RefreshDoubleReward with gold " +
                           std::to_string(DataFactoryManager::data->gold) + " diamond " +
                           std::to_string(DataFactoryManager::data->diamond));
  }
  template <class B>
  static void Describe(B& t) {
    t.op("GoldRewardGained", &GameStandIn::GoldRewardGained);
    t.op("RefreshDoubleReward", &GameStandIn::RefreshDoubleReward);
  }
};

class AdsTest : public ::testing::Test {
 protected:
  ~AdsTest() override { engine_.reset(); }
  // The persistent objects with a service whose placements are ready 0.5 s after set-up and
  // whose adverts last 1 s. With `serviceFromSettings` the service is made from settings.json.
  void Begin(bool testMode = false, bool serviceFromSettings = false) {
    engine_ = std::make_unique<Engine>(EngineOptions{VX_CONTENT_DIR, dir_, nullptr});
    // Has to precede the Find("AdsManager") below, which looks up the field descriptions
    // registered here.
    RegisterGameTypes(*engine_);
    engine_->types().AddComponent<MenuStandIn>("MenuStandIn");
    engine_->types().AddComponent<GameStandIn>("GameStandIn");
    if (!serviceFromSettings) {
      AdvertSettings s;
      s.readySeconds = 0.5;
      s.advertSeconds = 1;
      service_ = &engine_->AddSystem<AdvertService>(*engine_, s);
    }
    auto& o = engine_->CreateObject("Persistent");
    store_ = &Add(o, std::make_unique<DataFactoryManager>());
    // The starting balances behind every expected figure: 1000 gold plus a 250 reward gives 1250,
    // 10 diamonds plus 1 gives 11.
    store_->gold = 1000;
    store_->diamond = 10;
    auto a = std::make_unique<AdsManager>();
    // testMode is the scene's to bind; content sets it the same way.
    if (testMode) {
      Json j = {{"testMode", true}};
      BindContext ctx(*engine_, "test", nullptr);
      const TypeDesc* td = engine_->types().Find("AdsManager");
      // Filled in before the component is added, so the flag is already there when the engine
      // first calls it.
      ReadFields(td->fields, a.get(), j, ctx);
    }
    ads_ = &Add(o, std::move(a));
    // The components get one frame to start, so a test begins 0.05 s in, with no placement ready
    // yet.
    Frames(1);
    if (serviceFromSettings) service_ = &AdvertService::Of(*engine_);
  }
  template <class T>
  T& Add(SceneObject& o, std::unique_ptr<T> c) {
    // Add hands back a base reference; the cast is sound because the object was made as a T.
    // CallsOf<T> needs the concrete type, which is lost once the pointer becomes a Component.
    return static_cast<T&>(o.Add(std::move(c), Component::CallsOf<T>()));
  }
  void WithMenu() {
    Add(engine_->CreateObject("VX_MainMenu"), std::make_unique<MenuStandIn>()).heard = &heard_;
  }
  void WithGame() {
    Add(engine_->CreateObject("GAME"), std::make_unique<GameStandIn>()).heard = &heard_;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Step(0.05f);
  }
  // 11 frames of 0.05 s are 0.55 s, just past the 0.5 s a placement needs.
  void UntilReady() { Frames(11); }
  // Reads the profile back from disk, so it shows what was saved and not merely what the store
  // holds in memory.
  nrbf::BankRecord Saved() { return test::ReadSaveFile(dir_ / "brq5m2w.dat"); }
  std::vector<std::string> Errors() const { return test::ErrorLines(engine_->log()); }

  // Declared before dir_, which is initialised from it.
  test::ScratchDir scratch_{"vx-ads"};
  fs::path dir_ = scratch_.path();
  std::unique_ptr<Engine> engine_;
  AdvertService* service_ = nullptr;
  DataFactoryManager* store_ = nullptr;
  AdsManager* ads_ = nullptr;
  Heard heard_;
};

// ---------------------------------------------------------------- placements and results

enum class Placement { Diamond, Gold, DoubleGold, DoubleDiamond };

struct PayCase {
  // Becomes part of the test's name, so it has to be unique in the table and made of letters and
  // digits only.
  const char* name;
  Placement placement;
  AdvertResult result;
  int goldAfter;
  int diamondAfter;
  std::vector<std::string> heard;
};

class PayTable : public AdsTest, public ::testing::WithParamInterface<PayCase> {};

TEST_P(PayTable, PaysOnlyForFinishedAdvertsAndTellsTheControllers) {
  const PayCase& c = GetParam();
  Begin();
  WithMenu();
  WithGame();
  UntilReady();
  // Queued before the advert is shown: a scripted result lets it close by itself when its time is
  // up, with no press on the close button.
  service_->QueueResult(c.result);
  switch (c.placement) {
    case Placement::Diamond:
      ads_->ShowReward_Diamond();
      break;
    case Placement::Gold:
      ads_->ShowReward_Gold();
      break;
    case Placement::DoubleGold:
      // The amount has to be set before the call, as the double placement has no fixed reward:
      // 1000 + 400 gives 1400 gold, and 10 + 3 gives 13 diamonds below.
      ads_->doubleRewardAmount = {VX_Price::PriceType::Gold, 400};
      ads_->ShowReward_Double();
      break;
    case Placement::DoubleDiamond:
      ads_->doubleRewardAmount = {VX_Price::PriceType::Diamond, 3};
      ads_->ShowReward_Double();
      break;
  }
  EXPECT_EQ(service_->showCount(), 1);
  Frames(30);  // the advert runs its second and closes
  EXPECT_FALSE(service_->showing());
  EXPECT_EQ(store_->gold, c.goldAfter);
  EXPECT_EQ(store_->diamond, c.diamondAfter);
  EXPECT_EQ(heard_.calls, c.heard);
  // A row that pays nothing must also write nothing, so the save file may exist only if a balance
  // moved. The ASSERT ends the test before Saved() could read a file that is not there.
  const bool paid = c.goldAfter != 1000 || c.diamondAfter != 10;
  ASSERT_EQ(fs::exists(dir_ / "brq5m2w.dat"), paid);
  if (paid) {
    EXPECT_EQ(Saved().gold, c.goldAfter);
    EXPECT_EQ(Saved().diamond, c.diamondAfter);
  }
}

// In the finished rows the heard text fixes the order: the single rewards report the old balance
// (diamond 10, gold 1000), the double ones the new balance (gold 1400, diamond 13).
INSTANTIATE_TEST_SUITE_P(
    Results, PayTable,
    ::testing::Values(
        PayCase{"DiamondFinished",
                Placement::Diamond,
                AdvertResult::Finished,
                1000,
                11,
                {"DiamondRewardGained 1 with diamond 10"}},
        PayCase{"DiamondSkipped", Placement::Diamond, AdvertResult::Skipped, 1000, 10, {}},
        PayCase{"DiamondFailed", Placement::Diamond, AdvertResult::Failed, 1000, 10, {}},
        PayCase{"GoldFinished",
                Placement::Gold,
                AdvertResult::Finished,
                1250,
                10,
                {"GoldRewardGained ad reward gained 250 with gold 1000"}},
        PayCase{"GoldSkipped", Placement::Gold, AdvertResult::Skipped, 1000, 10, {}},
        PayCase{"GoldFailed", Placement::Gold, AdvertResult::Failed, 1000, 10, {}},
        PayCase{"DoubleGoldFinished",
                Placement::DoubleGold,
                AdvertResult::Finished,
                1400,
                10,
                {"RefreshDoubleReward with gold 1400 diamond 10"}},
        PayCase{"DoubleDiamondFinished",
                Placement::DoubleDiamond,
                AdvertResult::Finished,
                1000,
                13,
                {"RefreshDoubleReward with gold 1000 diamond 13"}},
        PayCase{"DoubleSkipped", Placement::DoubleGold, AdvertResult::Skipped, 1000, 10, {}},
        PayCase{"DoubleFailed", Placement::DoubleDiamond, AdvertResult::Failed, 1000, 10, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, WithoutTheReceivingObjectTheRewardIsStillPaidAndSaved) {
  Begin();
  UntilReady();
  service_->QueueResult(AdvertResult::Finished);
  ads_->ShowReward_Diamond();
  Frames(30);
  service_->QueueResult(AdvertResult::Finished);
  ads_->ShowReward_Gold();
  Frames(30);
  EXPECT_EQ(store_->diamond, 11);
  EXPECT_EQ(store_->gold, 1250);
  EXPECT_EQ(Saved().gold, 1250);
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(AdsTest, ADoubleRewardOfAnotherKindPaysNothing) {
  Begin();
  WithGame();
  UntilReady();
  // A kind that is neither gold nor diamond: no balance changes, yet the controller is still told
  // to refresh.
  ads_->doubleRewardAmount = {static_cast<VX_Price::PriceType>(7), 500};
  service_->QueueResult(AdvertResult::Finished);
  ads_->ShowReward_Double();
  Frames(30);
  EXPECT_EQ(store_->gold, 1000);
  EXPECT_EQ(store_->diamond, 10);
  EXPECT_THAT(heard_.calls, ElementsAre("RefreshDoubleReward with gold 1000 diamond 10"));
}

// ---------------------------------------------------------------- show-when-ready tasks

TEST_F(AdsTest, ARequestWaitsUntilThePlacementIsReady) {
  Begin();
  ads_->ShowReward_Gold();  // 0.05 s after set-up; ready at 0.5 s
  EXPECT_EQ(service_->showCount(), 0);
  // 0.05 s + 8 × 0.05 s = 0.45 s, still short of 0.5 s; the three frames after it reach 0.6 s, and
  // the waiting request shows its advert without another press.
  Frames(8);
  EXPECT_EQ(service_->showCount(), 0);
  Frames(3);
  EXPECT_EQ(service_->showCount(), 1);
  EXPECT_EQ(service_->showingPlacement(), "rewardGold");
}

TEST_F(AdsTest, TwoPressesInOneFrameShowOneAdvert) {
  Begin();
  UntilReady();
  service_->QueueResult(AdvertResult::Finished);
  // A second result is queued so that a second advert, if one were shown, would pay too and bring
  // the diamonds to 12. The 3 s that follow leave time for it.
  service_->QueueResult(AdvertResult::Finished);
  ads_->ShowReward_Diamond();
  ads_->ShowReward_Diamond();
  Frames(60);
  EXPECT_EQ(service_->showCount(), 1);
  EXPECT_EQ(store_->diamond, 11);
}

TEST_F(AdsTest, APressWhileWaitingIsIgnoredAndTheNextAfterItsEndIsTaken) {
  Begin();
  ads_->ShowReward_Diamond();  // waiting: not ready yet
  Frames(2);
  ads_->ShowReward_Diamond();
  UntilReady();
  EXPECT_EQ(service_->showCount(), 1);
  service_->Close();  // skipped
  Frames(15);         // ready again 0.5 s after it closed
  ads_->ShowReward_Diamond();
  EXPECT_EQ(service_->showCount(), 2);
}

TEST_F(AdsTest, ContentOfAnotherKindShowsAndPaysNothing) {
  Begin();
  WithMenu();
  service_->SetContentKind("rewardDiamond", AdvertContent::Kind::Other);
  UntilReady();
  ads_->ShowReward_Diamond();
  Frames(30);
  EXPECT_EQ(service_->showCount(), 0);
  EXPECT_EQ(store_->diamond, 10);
  EXPECT_THAT(heard_.calls, IsEmpty());
  // The task has ended: once the content is an advert again, the next press shows it.
  service_->SetContentKind("rewardDiamond", AdvertContent::Kind::ShowAdvert);
  // No frame is stepped after this press: with the placement ready, the advert is shown within the
  // call itself.
  ads_->ShowReward_Diamond();
  EXPECT_EQ(service_->showCount(), 1);
}

TEST_F(AdsTest, ReadinessFollowsEachPlacement) {
  Begin();
  EXPECT_FALSE(ads_->Is_DiamondAdReady());
  UntilReady();
  EXPECT_TRUE(ads_->Is_DiamondAdReady());
  EXPECT_TRUE(ads_->Is_GoldAdReady());
  EXPECT_TRUE(ads_->Is_DoubleAdReady());
  ads_->ShowReward_Gold();
  EXPECT_FALSE(ads_->Is_DiamondAdReady());  // one advert on screen at a time
  service_->Close();
  Frames(1);
  EXPECT_TRUE(ads_->Is_DiamondAdReady());
  EXPECT_FALSE(ads_->Is_GoldAdReady());  // the placement just shown waits again
}

// ---------------------------------------------------------------- set-up and life

TEST_F(AdsTest, TestModeLogsItsLineOnceAtStart) {
  Begin(/*testMode=*/true);
  Frames(5);
  EXPECT_THAT(Errors(),
              ElementsAre("Vantor Ads Test Mode Enabled! Please Disable For Release Build."));
  EXPECT_TRUE(service_->testMode());
}

TEST_F(AdsTest, InitialisesWithTheShippedGameIdentifier) {
  Begin();
  EXPECT_TRUE(ads_->IsAdServiceInitialized());
  EXPECT_EQ(service_->gameId(), "5123457");
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(AdsTest, TheDataFolderSettingsNameAnotherGame) {
  // Written before Begin, because the service takes its settings when it is made. The temporary
  // stream closes at the end of the statement, so the text is on disk by then.
  std::ofstream(dir_ / "settings.json") << R"({"advertGameId": "998877"})";
  Begin(false, /*serviceFromSettings=*/true);
  EXPECT_EQ(service_->gameId(), "998877");
}

TEST_F(AdsTest, ABadIdentifierInTheSettingsIsReportedAndTheShippedOneUsed) {
  std::ofstream(dir_ / "settings.json") << R"({"advertGameId": "12ab"})";
  Begin(false, true);
  EXPECT_EQ(service_->gameId(), "5123457");
  // Exactly one error: the bad value is reported once and the fallback adds no line of its own.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0], ::testing::HasSubstr("\"advertGameId\" should be"));
}

TEST_F(AdsTest, TheWorldInitialisesTheServiceWhenItIsNot) {
  Begin();
  auto& world = Add(engine_->CreateObject("World"), std::make_unique<WorldManager>());
  world.SetupEverything();
  EXPECT_FALSE(engine_->log().Contains("Wasn't inititalized"));

  // service_ is pointed at the new one, which nobody has initialised; the manager sees it too, so
  // the second SetupEverything has work to do.
  service_ = &engine_->AddSystem<AdvertService>(*engine_, AdvertSettings{});  // a fresh service
  ASSERT_FALSE(ads_->IsAdServiceInitialized());
  world.SetupEverything();
  EXPECT_TRUE(engine_->log().Contains("Wasn't inititalized"));
  EXPECT_TRUE(ads_->IsAdServiceInitialized());
}

// The first manager keeps the static pointer and its place in the kept scene; the later one takes
// its whole object with it, within a frame.
TEST_F(AdsTest, ASecondCopyRemovesItsOwnObject) {
  Begin();
  auto& later = engine_->CreateObject("LaterAds");
  Add(later, std::make_unique<AdsManager>());
  Frames(1);
  EXPECT_EQ(AdsManager::ads, ads_);
  EXPECT_EQ(engine_->Find("LaterAds"), nullptr);
  EXPECT_EQ(ads_->object().scene(), &engine_->keptScene());
}

TEST_F(AdsTest, AnAdvertClosingAfterTheManagerIsGoneIsIgnored) {
  Begin();
  UntilReady();
  service_->QueueResult(AdvertResult::Finished);
  ads_->ShowReward_Diamond();
  // The manager goes while its advert is still on screen. The finished result then arrives with
  // nobody to pay, so no save file appears.
  engine_->Destroy(&ads_->object());
  Frames(30);
  EXPECT_EQ(AdsManager::ads, nullptr);
  EXPECT_FALSE(fs::exists(dir_ / "brq5m2w.dat"));
}

}  // namespace
}  // namespace vx
