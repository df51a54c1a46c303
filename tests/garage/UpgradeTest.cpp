// Performance upgrades: prices that double with every level, the stars, the level cap, and
// what the levels do to a spawned car.
#include <gmock/gmock.h>

#include <climits>
#include <cmath>

#include "GarageFixture.h"
#include "platform/vehicle/VehicleController.h"

namespace vx::test {
namespace {

constexpr const char* kOpen = "GarageCanvas/MainScreen/OwnedCar/Upgrade";
// The position here is the slot number that Row, Expected, Purse and Level take, so the order must
// match both levels[] in Level and world().upgradePrices. Slot 2, for example, has to mean
// Suspension in all three.
const char* const kRows[5] = {"Engine", "Turbo", "Suspension", "Brake", "Wheel"};

std::string Row(int slot, const std::string& rest) {
  return std::string("GarageCanvas/UpgradeScreen/") + kRows[slot] + "/" + rest;
}

// The cut to a whole number comes before the doubling: 999 x 2.5 is 2497.5, cut to 2497 and
// doubled to 4994, where doubling first would give 4995. Forty doublings of 1000 are far past an
// int, so that row checks that the price stops at INT_MAX and does not wrap round.
TEST(UpgradePrice, IsTheTruncatedProductDoubledPerLevel) {
  struct Case {
    int base;
    float multiplier;
    int level;
    int price;
  } cases[] = {
      {333, 1.1f, 0, 366},     // the fraction is cut off
      {1000, 1.5f, 2, 6000},   // 1500 x 4
      {1000, 1, 0, 1000},      //
      {2000, 1, 4, 32000},     //
      {999, 2.5f, 1, 4994},    // 2497.5 -> 2497, doubled
      {1000, 1, 40, INT_MAX},  // past an int: held at the top
      {0, 3, 3, 0},            // a free base stays free
  };
  for (const Case& c : cases)
    EXPECT_EQ(VX_MainMenuManager::UpgradePrice(c.base, c.multiplier, c.level), c.price)
        << c.base << " x " << c.multiplier << " at level " << c.level;
}

// Expected, Level and FilledStars describe the car that OpenOn chose and opened the screen on, so
// a test calls OpenOn before any of them.
class UpgradeTest : public GarageFixture {
 protected:
  // Opens the upgrade screen on an owned catalogue car with a price factor above 1, when the
  // catalogue has one, and a full purse.
  VX_MainMenuManager& OpenOn(int gold = 10'000'000, int diamond = 100'000) {
    const auto& cars = Catalogue().cars;
    car_ = 0;
    // There is no break, so the last car with a factor above 1 wins, and car 0 stays when there is
    // none.
    for (std::size_t i = 0; i < cars.size(); ++i)
      if (cars[i].initialUpgradeCostMultiplier > 1) car_ = static_cast<int>(i);
    // The profile is written before the garage opens, because the upgrade screen stays shut for a
    // car that is not unlocked.
    Profile([&](DataFactoryManager& d) {
      d.selectedCarIndex = car_;
      d.cars[static_cast<std::size_t>(car_)].unlocked = true;
      d.gold = gold;
      d.diamond = diamond;
    });
    auto& m = OpenGarage();
    Press(kOpen);
    EXPECT_TRUE(Shown("GarageCanvas/UpgradeScreen"));
    EXPECT_FALSE(Shown("GarageCanvas/MainScreen"));
    return m;
  }
  // This asks UpgradePrice itself, so the screen tests show only that the label and the purse
  // agree with that function. Its own arithmetic is pinned by the table in UpgradePrice above.
  int Expected(int slot, int level) {
    const float f = Catalogue().cars[static_cast<std::size_t>(car_)].initialUpgradeCostMultiplier;
    return VX_MainMenuManager::UpgradePrice(
        world().upgradePrices[static_cast<std::size_t>(slot)].amount, f, level);
  }
  // Returns a reference to the live balance, so a test can set the purse as well as read it. The
  // slot's price type picks the currency: diamonds for Diamond, gold for anything else.
  int& Purse(int slot) {
    return world().upgradePrices[static_cast<std::size_t>(slot)].priceType ==
                   VX_Price::PriceType::Diamond
               ? data().diamond
               : data().gold;
  }
  int Level(int slot) {
    const DataCars& c = data().cars[static_cast<std::size_t>(car_)];
    const int levels[5] = {c.engineLevel, c.turboLevel, c.suspensionLevel, c.brakeLevel,
                           c.wheelLevel};
    return levels[slot];
  }
  // Stars are numbered from 1 in the scene, and one counts as filled when it shows
  // upgradeStars[1]; the comparison adds 0 or 1.
  int FilledStars(int slot) {
    int n = 0;
    for (int k = 1; k <= 5; ++k) {
      auto* star = FindAny(Row(slot, "Stars/Star" + std::to_string(k)))->Get<Image>();
      n += star->sprite == world().upgradeStars[1];
    }
    return n;
  }

  int car_ = 0;
};

TEST_F(UpgradeTest, EachLevelDoublesOnlyItsOwnPriceUpToTheMaximum) {
  OpenOn();
  for (int slot = 0; slot < 5; ++slot) {
    SCOPED_TRACE(kRows[slot]);
    for (int level = 0; level < 5; ++level) {
      // An assert, since a wrong level here would make each later price in the row wrong as well.
      ASSERT_EQ(Level(slot), level);
      EXPECT_EQ(FilledStars(slot), level);
      const int price = Expected(slot, level);
      EXPECT_EQ(TextAt(Row(slot, "Price/Amount")),
                price == 0 ? "FREE" : WorldManager::AmountText(price));
      // Taken as a copy before the press, because Purse refers to the balance that the purchase
      // changes.
      const int before = Purse(slot);
      Press(Row(slot, "Buy"));
      EXPECT_EQ(Purse(slot), before - price);
      // The later upgrades still ask their level-0 price.
      for (int other = slot + 1; other < 5; ++other)
        EXPECT_EQ(TextAt(Row(other, "Price/Amount")), WorldManager::AmountText(Expected(other, 0)));
    }
    EXPECT_EQ(Level(slot), 5);
    EXPECT_EQ(FilledStars(slot), 5);
    EXPECT_FALSE(Shown(Row(slot, "Price")));

    // At the maximum the button does nothing, whatever the purse holds.
    const int before = Purse(slot), saves = data().saveCount();
    // A refused press must leave no trace at all: level, purse and save count are each compared
    // with their values from before it.
    Press(Row(slot, "Buy"));
    EXPECT_EQ(Level(slot), 5);
    EXPECT_EQ(Purse(slot), before);
    EXPECT_EQ(data().saveCount(), saves);
  }
  // The loop looked at the live data; this checks that the bought levels also reached the saved
  // profile.
  const auto saved = (*Saved().cars)[static_cast<std::size_t>(car_)];
  EXPECT_EQ(saved.engineLevel, 5);
  EXPECT_EQ(saved.turboLevel, 5);
  EXPECT_EQ(saved.suspensionLevel, 5);
  EXPECT_EQ(saved.brakeLevel, 5);
  EXPECT_EQ(saved.wheelLevel, 5);
}

// Tests both sides of the price limit. With one unit too little the level, the purse and the save
// count stay put; with exactly the price the purchase goes through and leaves 0.
TEST_F(UpgradeTest, OneLessThanThePriceBuysNothing) {
  OpenOn();
  for (int slot : {0, 4}) {
    SCOPED_TRACE(kRows[slot]);
    Purse(slot) = Expected(slot, 0) - 1;
    const int saves = data().saveCount();
    Press(Row(slot, "Buy"));
    EXPECT_EQ(Level(slot), 0);
    EXPECT_EQ(Purse(slot), Expected(slot, 0) - 1);
    EXPECT_EQ(data().saveCount(), saves);
    Purse(slot) = Expected(slot, 0);
    Press(Row(slot, "Buy"));
    EXPECT_EQ(Level(slot), 1);
    EXPECT_EQ(Purse(slot), 0);
  }
}

// The cap comes from world().maxUpgradeLevel, while the screen has five stars and hides the price
// from level 5 on. The purchases at levels 0 to 6 cost 1 + 2 + 4 + ... + 64 = 127 times the first
// price, which the purse from OpenOn must cover.
TEST_F(UpgradeTest, AboveLevelFiveLevelsCanStillBeBoughtWithoutAPriceShown) {
  auto& m = OpenOn();
  world().maxUpgradeLevel = 7;
  for (int i = 0; i < 7; ++i) m.UpgradeEngine();
  EXPECT_EQ(Level(0), 7);
  EXPECT_FALSE(Shown(Row(0, "Price")));
  const int gold = data().gold;
  // The eighth call meets the cap of 7, so neither the level nor the gold may move.
  m.UpgradeEngine();
  EXPECT_EQ(Level(0), 7);
  EXPECT_EQ(data().gold, gold);
}

TEST_F(UpgradeTest, TheScreenDoesNotOpenForACarNotOwned) {
  Profile([&](DataFactoryManager& d) {
    d.selectedCarIndex = 0;
    d.cars[0].unlocked = false;
  });
  auto& m = OpenGarage();
  // Called directly and not through the button, so the refusal has to come from the method itself.
  m.OpenUpgradeScreen();
  EXPECT_FALSE(Shown("GarageCanvas/UpgradeScreen"));
  EXPECT_TRUE(Shown("GarageCanvas/MainScreen"));
}

// The driving scene applies the levels once to a fresh copy of the car.
class UpgradeCarTest : public GarageFixture {
 protected:
  // Boots only when there is no engine yet, so a test can call it repeatedly; each call loads the
  // City scene again and hands out a new copy of catalogue car 0.
  VehicleController& Spawn() {
    if (!engine_) Boot();
    engine_->scenes().LoadNow("City");
    const auto& entry = Catalogue().cars[0];
    SceneObject* copy = engine_->Copy(*entry.car);
    auto* c = copy->Get<VehicleController>();
    EXPECT_NE(c, nullptr);
    return *c;
  }
  static float Damper(WheelCollider* w) { return w->suspensionSpring.damper; }
};

// The expected values fit 5% per level, compounded and rounded up once at the end: 250 x 1.05 x
// 1.05 = 275.625 gives 276, while rounding after each level would give 263 and then 277. Level 0
// still rounds, so 250.4 becomes 251. The wheel level in the second row changes none of the four
// values.
TEST_F(UpgradeCarTest, LevelsMultiplyOncePerLevelAndRoundUp) {
  Profile([](DataFactoryManager&) {});
  struct Case {
    int engine, turbo, suspension, brake, wheel;
    float speed, torque, damper, brakeTorque;  // before
    float speedAfter, torqueAfter, damperAfter, brakeAfter;
  } cases[] = {
      {0, 0, 0, 0, 0, 250.4f, 3000, 4500.2f, 1200, 251, 3000, 4501, 1200},
      {2, 0, 0, 3, 1, 250, 3000, 4500, 1200, 276, 3000, 4500, 1390},
      {0, 1, 2, 0, 0, 240, 3001, 4001, 6000, 240, 3152, 4412, 6000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.engine) + std::to_string(c.turbo) + std::to_string(c.suspension) +
                 std::to_string(c.brake) + std::to_string(c.wheel));
    DataCars& rec = data().cars[0];
    rec.engineLevel = c.engine;
    rec.turboLevel = c.turbo;
    rec.suspensionLevel = c.suspension;
    rec.brakeLevel = c.brake;
    rec.wheelLevel = c.wheel;
    VehicleController& car = Spawn();
    // The values are set by hand after the spawn, so the results do not depend on the catalogue
    // car's own figures.
    car.maximumSpeed = c.speed;
    car.engineTorque = c.torque;
    car.brakeTorque = c.brakeTorque;
    ASSERT_EQ(car.wheelColliders.size(), 4u);
    // The other wheels start from a different damper, so equal values afterwards can only have
    // come from the front-left wheel.
    for (WheelCollider* w : car.wheelColliders) w->suspensionSpring.damper = 100;
    car.frontLeftWheelCollider()->suspensionSpring.damper = c.damper;

    world().UpgradeCar(&car, 0);
    EXPECT_EQ(car.maximumSpeed, c.speedAfter);
    EXPECT_EQ(car.engineTorque, c.torqueAfter);
    EXPECT_EQ(car.brakeTorque, c.brakeAfter);
    // Every wheel, the rear ones included, takes the front-left wheel's value.
    for (WheelCollider* w : car.wheelColliders) EXPECT_EQ(Damper(w), c.damperAfter);
  }
}

// Index 99 lies past the catalogue and the second call has no car at all. Each must log one error
// and return without touching anything, which makes two errors.
TEST_F(UpgradeCarTest, AnUnknownCarIsLeftAsItIs) {
  Profile([](DataFactoryManager&) {});
  VehicleController& car = Spawn();
  const float speed = car.maximumSpeed;
  world().UpgradeCar(&car, 99);
  world().UpgradeCar(nullptr, 0);
  EXPECT_EQ(car.maximumSpeed, speed);
  EXPECT_EQ(Errors().size(), 2u);
}

}  // namespace
}  // namespace vx::test
