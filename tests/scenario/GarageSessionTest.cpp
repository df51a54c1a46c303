// A player's first two days in the garage, played from the boot scene through the headless
// runner's press action, with every change read back from the save file.
#include <gmock/gmock.h>

#include <set>

#include "PlayerRun.h"
#include "core/GameTypes.h"
#include "core/MessengerControl.h"
#include "core/VX_Cars.h"
#include "core/WorldManager.h"
#include "engine/app/QualitySettings.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "platform/vehicle/VehicleController.h"

namespace vx::test {
namespace {

constexpr const char* kNext = "GarageCanvas/MainScreen/NextCar";
constexpr const char* kPrevious = "GarageCanvas/MainScreen/PreviousCar";
constexpr const char* kBuy = "GarageCanvas/MainScreen/LockedCar/Buy";
constexpr const char* kCarPrice = "GarageCanvas/MainScreen/LockedCar/Price/Amount";
constexpr const char* kPopup = "GarageCanvas/Popup";
constexpr const char* kPopupMessage = "GarageCanvas/Popup/Message";
constexpr const char* kClosePopup = "GarageCanvas/Popup/Close";
constexpr const char* kAdButton = "GarageCanvas/TopBar/DiamondAd";
constexpr const char* kEngineBuy = "GarageCanvas/UpgradeScreen/Engine/Buy";
constexpr const char* kEnginePrice = "GarageCanvas/UpgradeScreen/Engine/Price";

// What the shipped content asks for, read the way the game reads it.
struct Shop {
  int goldCar = -1, goldPrice = 0;        // the cheapest car sold for gold
  int diamondCar = -1, diamondPrice = 0;  // the cheapest car sold for diamonds
  int engineBase = 0;                     // the first car's engine upgrade at level 0
  int cars = 0;

  static Shop Read() {
    Engine e(EngineOptions{VX_CONTENT_DIR, fs::temp_directory_path(), nullptr});
    RegisterGameTypes(e);
    Shop s;
    auto catalogue = e.resources().Load<VX_Cars>("VX_Assets/VX_Cars");
    auto state = e.resources().Load<Template>("Persistent/GameState");
    if (!catalogue || !state) return s;
    s.cars = static_cast<int>(catalogue->cars.size());
    for (int i = 0; i < s.cars; ++i) {
      const VX_Price& p = catalogue->cars[static_cast<std::size_t>(i)].price;
      if (p.amount <= 0) continue;
      const bool gold = p.priceType == VX_Price::PriceType::Gold;
      int& car = gold ? s.goldCar : s.diamondCar;
      int& price = gold ? s.goldPrice : s.diamondPrice;
      if (car < 0 || p.amount < price) car = i, price = p.amount;
    }
    auto* world = state->root().Get<WorldManager>();
    if (world)
      s.engineBase = VX_MainMenuManager::UpgradePrice(
          world->upgradePrices[0].amount, catalogue->cars[0].initialUpgradeCostMultiplier, 0);
    return s;
  }
};

class GarageSessionTest : public PlayerRun {
 protected:
  const VX_Cars& Catalogue() { return *Menu()->Cars; }
  void ShowCar(int index) {
    const int target = Catalogue().cars[static_cast<std::size_t>(index)].viewIndex;
    for (int guard = 0; guard < 30 && Menu()->currentViewIndex != target; ++guard)
      Press(Menu()->currentViewIndex < target ? kNext : kPrevious);
    ASSERT_EQ(Menu()->currentCarIndex, index);
  }
  bool Owned(int car) { return (*Saved().cars)[static_cast<std::size_t>(car)].unlocked; }
  void CollectThePopup(const std::string& message) {
    ASSERT_TRUE(Until([&] { return Shown(kPopup); })) << "no popup for " << message;
    EXPECT_EQ(TextAt(kPopupMessage), message);
    Press(kClosePopup);
    EXPECT_FALSE(Shown(kPopup));
  }
};

TEST_F(GarageSessionTest, TwoDaysOfBrowsingBuyingUpgradingAndDriving) {
  const Shop shop = Shop::Read();
  ASSERT_EQ(shop.cars, 12);
  ASSERT_GE(shop.goldCar, 0);
  ASSERT_GE(shop.diamondCar, 0);
  ASSERT_GT(shop.engineBase, 0);
  const int upgrades = shop.engineBase * (1 + 2 + 4 + 8 + 16);

  // A player with just enough gold for the first car's engine and the cheapest gold car once
  // the first day's bonus is in, and one diamond short of the cheapest diamond car.
  nrbf::BankRecord start;
  start.gold = upgrades + shop.goldPrice - 1000;
  start.diamond = shop.diamondPrice - 1;
  WriteSave(start);
  WriteSettings();
  ServeTime("2027-03-10T12:00:00Z");
  Launch();

  // --- Day one: the bonus comes with the first network time.
  CollectThePopup("daily reward\nday 1");
  EXPECT_EQ(Saved().gold, start.gold + 1000);
  EXPECT_EQ(Saved().dayAttended, 1);
  EXPECT_EQ(Menu()->currentCarIndex, 0);

  // --- Every car, in showroom order, with its price or "FREE" and its bars.
  ShowCar(0);
  std::set<int> seen;
  std::set<float> bars;
  for (int i = 0; i < 12; ++i) {
    if (i > 0) Press(kNext);
    const int car = Menu()->currentCarIndex;
    seen.insert(car);
    const VX_Price& price = Catalogue().cars[static_cast<std::size_t>(car)].price;
    if (price.amount == 0) {
      EXPECT_FALSE(Shown(kBuy));
    } else {
      EXPECT_EQ(TextAt(kCarPrice), WorldManager::AmountText(price.amount)) << car;
    }
    bars.insert(Menu()->speedBar->fillAmount() + 10 * Menu()->handlingBar->fillAmount());
  }
  EXPECT_EQ(seen.size(), 12u);
  EXPECT_GT(bars.size(), 1u) << "the bars never change from car to car";

  // --- The first car's engine to the top, each level twice the price of the one before.
  ShowCar(0);
  Press("GarageCanvas/MainScreen/OwnedCar/Upgrade");
  for (int level = 0; level < 5; ++level) {
    const int price = shop.engineBase << level;
    EXPECT_EQ(TextAt(std::string(kEnginePrice) + "/Amount"), WorldManager::AmountText(price));
    const int before = Saved().gold;
    Press(kEngineBuy);
    EXPECT_EQ(Saved().gold, before - price);
    EXPECT_EQ((*Saved().cars)[0].engineLevel, level + 1);
  }
  EXPECT_FALSE(Shown(kEnginePrice));
  Press(kEngineBuy);
  EXPECT_EQ((*Saved().cars)[0].engineLevel, 5);
  Press("GarageCanvas/UpgradeScreen/Back");

  // --- The cheapest gold car with exactly its price.
  ShowCar(shop.goldCar);
  EXPECT_EQ(Saved().gold, shop.goldPrice);
  Press(kBuy);
  EXPECT_TRUE(Owned(shop.goldCar));
  EXPECT_EQ(Saved().gold, 0);

  // --- One diamond short: refused; an advert pays the diamond; then it is bought.
  ShowCar(shop.diamondCar);
  Press(kBuy);
  EXPECT_FALSE(Owned(shop.diamondCar));
  EXPECT_EQ(Saved().diamond, shop.diamondPrice - 1);
  ASSERT_TRUE(Until([&] { return Shown(kAdButton); }));
  Press(kAdButton);
  EXPECT_FALSE(Shown(kAdButton));
  CollectThePopup("ad reward gained");
  EXPECT_EQ(Saved().diamond, shop.diamondPrice);
  Press(kBuy);
  EXPECT_TRUE(Owned(shop.diamondCar));
  EXPECT_EQ(Saved().diamond, 0);

  // --- Settings, each kept at once.
  Press("GarageCanvas/MainScreen/Settings");
  Press("SettingsOverlay/Panel/GraphicsMid");
  Press("SettingsOverlay/Panel/SteeringTilt");
  Press("SettingsOverlay/Panel/MusicOff");
  Press("SettingsOverlay/Panel/SoundOff");
  Press("SettingsOverlay/Panel/SettingsCloseButton");
  EXPECT_FALSE(Shown("SettingsOverlay"));
  {
    const auto saved = Saved();
    EXPECT_EQ(saved.graphicsLevel, "MID");
    EXPECT_EQ(saved.control, 1);
    EXPECT_FALSE(saved.musicFlag);
    EXPECT_FALSE(saved.soundFlag);
  }

  // --- Into the city with the gold car.
  ShowCar(shop.goldCar);
  const Template* chosen = Catalogue().cars[static_cast<std::size_t>(shop.goldCar)].car.get();
  Press("GarageCanvas/MainScreen/OwnedCar/Play");
  EXPECT_EQ(Saved().selectedcarIndex, shop.goldCar);
  bool sawLoading = false;
  ASSERT_TRUE(Until([&] {
    sawLoading = sawLoading || ActiveScene() == "Loading";
    return ActiveScene() == "City";
  }));
  EXPECT_TRUE(sawLoading);
  ASSERT_NE(MessengerControl::messenger, nullptr);
  EXPECT_EQ(MessengerControl::messenger->selectedCar.get(), chosen);

  // --- Day two, after a restart: the streak goes on and everything was kept.
  ServeTime("2027-03-11T09:30:00Z");
  Launch();
  CollectThePopup("daily reward\nday 2");
  const auto saved = Saved();
  EXPECT_EQ(saved.gold, 1500);
  EXPECT_EQ(saved.dayAttended, 2);
  EXPECT_EQ(Menu()->currentCarIndex, shop.goldCar);
  EXPECT_EQ(QualitySettings::Of(engine()).currentName(), "MID");
  EXPECT_TRUE(Owned(shop.goldCar));
  EXPECT_TRUE(Owned(shop.diamondCar));
  EXPECT_EQ((*saved.cars)[0].engineLevel, 5);
}

TEST_F(GarageSessionTest, ARunOnTheSameDayGetsNoSecondBonus) {
  ServeTime("2027-03-10T08:00:00Z");
  Launch();
  CollectThePopup("daily reward\nday 1");
  ServeTime("2027-03-10T23:59:00Z");
  Launch();
  ASSERT_TRUE(Until([&] { return engine().log().Contains("Main Time Called"); }));
  Play(1);
  EXPECT_FALSE(Shown(kPopup));
  EXPECT_EQ(Saved().gold, 1000);
  EXPECT_EQ(Saved().dayAttended, 1);
}

}  // namespace
}  // namespace vx::test
