#pragma once
// The game's scene-independent state: the network clock, the once-a-run daily-bonus decision,
// the looks of price labels, the base upgrade prices and the developer switches.
#include <array>
#include <memory>
#include <string>

#include "core/VX_Price.h"
#include "engine/content/TypeRegistry.h"
#include "engine/graphics/Sprite.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "platform/time/UtcTime.h"

namespace vx {

class VehicleController;

class WorldManager : public Component {
 public:
  static WorldManager* world;

  bool serverTimeSuccess = false;
  UtcTime startTime;  // the last good server time, in UTC
  float internetCheckDelay = 5;
  float connectionRealTime = 0;  // real time since launch when startTime arrived
  bool dailyBonusAvailable = false;
  bool dailyBonusReceived = false;
  std::array<std::shared_ptr<Sprite>, 2> upgradeStars{};  // empty star, filled star
  int maxUpgradeLevel = 5;
  std::array<VX_Price, 5> upgradePrices{};  // engine, turbo, suspension, brake, wheel
  std::shared_ptr<Sprite> goldSprite;
  std::shared_ptr<Sprite> diamondSprite;
  Color goldTextMainColor{1, 0.84f, 0.2f, 1};
  Color goldTextOutlineColor{0.35f, 0.22f, 0, 1};
  Color diamondTextMainColor{0.55f, 0.9f, 1, 1};
  Color diamondTextOutlineColor{0, 0.2f, 0.4f, 1};
  bool playedFirst = false;
  bool showFPS = false;
  bool freeDailyBonus = false;
  bool carEditMode = false;
  bool missionTestMode = false;

  // A good server time has just been stored in startTime: re-base the clock, make sure adverts
  // are set up, and decide the daily bonus if this run has not yet.
  void SetupEverything();
  // startTime plus the real time since it arrived; real time runs on while the game is paused.
  UtcTime GetCurrentTime() const;
  bool HasTimePassed(UtcTime time) const;
  // "1d 5m 30s " style; "Please Wait..." while there is no good server time.
  std::string GetTimeLeftString(UtcTime time) const;

  // The currency icon of the price's kind; none for any other kind.
  std::shared_ptr<Sprite> GetPriceSprite(const VX_Price& price) const;
  // Fills a price label: `typeImage` shows the currency icon, its first child the amount text
  // (and, when it has one, the text's outline) in the currency's colours.
  void UpdatePriceText(const VX_Price& price, Image* typeImage) const;

  // An amount as the custom pattern "### ### ### ###" writes it, leading blanks stripped:
  // digits in groups of three from the right, separated by single spaces.
  static std::string AmountText(int amount);

  // --- performance upgrades ---
  // Turns the upgrade levels of profile car `carIndex` into the freshly spawned car's top speed,
  // engine torque, suspension damping and brake torque. Each factor is applied once per level
  // in single precision and the result rounded up to a whole number, so call it once per spawn.
  void UpgradeCar(VehicleController* currentCarController, int carIndex);

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

  template <class B>
  static void Describe(B& t) {
    t.field("internetCheckDelay", &WorldManager::internetCheckDelay)
        .field("upgradeStars", &WorldManager::upgradeStars)
        .field("maxUpgradeLevel", &WorldManager::maxUpgradeLevel)
        .field("upgradePrices", &WorldManager::upgradePrices)
        .field("goldSprite", &WorldManager::goldSprite)
        .field("diamondSprite", &WorldManager::diamondSprite)
        .field("goldTextMainColor", &WorldManager::goldTextMainColor)
        .field("goldTextOutlineColor", &WorldManager::goldTextOutlineColor)
        .field("diamondTextMainColor", &WorldManager::diamondTextMainColor)
        .field("diamondTextOutlineColor", &WorldManager::diamondTextOutlineColor)
        .field("playedFirst", &WorldManager::playedFirst)
        .field("showFPS", &WorldManager::showFPS)
        .field("freeDailyBonus", &WorldManager::freeDailyBonus)
        .field("carEditMode", &WorldManager::carEditMode)
        .field("missionTestMode", &WorldManager::missionTestMode);
    t.op("SetupEverything", &WorldManager::SetupEverything);
  }

 private:
  bool IsCurrentDay() const;
  bool IsNextDay() const;
  void CheckDailyBonus();
};

}  // namespace vx
