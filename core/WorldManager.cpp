/*
 * Keeps the state shared by a whole run: the online clock, the daily bonus, the look of price
 * labels and the effect of car upgrades. A time reply writes startTime and then calls
 * SetupEverything, which ties that time to the engine's real-time counter and makes the one
 * daily-bonus check. From then on GetCurrentTime counts forward from that pair. The bonus and the
 * upgrades read the profile through DataFactoryManager::data, and the bonus also writes to it and
 * saves it.
 */
#include "core/WorldManager.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "adverts/AdsManager.h"
#include "core/DataFactoryManager.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextOutline.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleCustomizer.h"

namespace vx {

WorldManager* WorldManager::world = nullptr;

namespace {
constexpr std::int64_t kTicksPerMinute = 60 * UtcTime::kTicksPerSecond;
constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;

UtcTime AddTicks(UtcTime t, std::int64_t ticks) {
  // Clamped to the calendar's range instead of overflowing.
  if (ticks > 0 && t.ticks > UtcTime::kMaxTicks - ticks) return UtcTime::Max();
  // Going back 150 ticks from tick 100 would pass the start of the calendar, so it gives Min.
  if (ticks < 0 && t.ticks < -ticks) return UtcTime::Min();
  return UtcTime{t.ticks + ticks};
}

// The profile keeps the day as the save file's date-time; ours are always UTC.
UtcTime FromProfile(const nrbf::DateTime& d) { return UtcTime{d.ticks}; }
nrbf::DateTime ToProfile(UtcTime t) { return nrbf::DateTime{t.ticks, 1}; }
}  // namespace

void WorldManager::OnCreated() {
  if (!world) {
    engine().KeepAcrossScenes(object());
    world = this;
  } else if (world != this) {
    engine().Destroy(&object());
  }
}

void WorldManager::OnFirstFrame() {
  if (showFPS) log().Error("Show FPS Enabled!");
  if (freeDailyBonus) log().Error("Free Daily Bonus Enabled!");
  if (carEditMode) log().Error("Car Edit Mode Enabled!");
  if (missionTestMode) log().Error("Mission Test Mode Enabled!");
}

void WorldManager::OnDestroyed() {
  // A duplicate destroyed by OnCreated must not clear the pointer to the instance that stays.
  if (world == this) world = nullptr;
}

// Adds the real time since the last good reply to the time it brought: a reply handled 20 seconds
// after launch and read at 50 seconds gives startTime plus 30 seconds.
UtcTime WorldManager::GetCurrentTime() const {
  const float elapsed =
      static_cast<float>(engine().time().realTimeSinceLaunch()) - connectionRealTime;
  return AddTicks(startTime, std::llround(static_cast<double>(elapsed) *
                                          static_cast<double>(UtcTime::kTicksPerSecond)));
}

bool WorldManager::HasTimePassed(UtcTime time) const { return GetCurrentTime() >= time; }

std::string WorldManager::GetTimeLeftString(UtcTime time) const {
  if (!serverTimeSuccess) return "Please Wait...";
  const std::int64_t span = time.ticks - GetCurrentTime().ticks;
  // Components of the span, each truncated toward zero like a clock reads them.
  const std::int64_t days = span / UtcTime::kTicksPerDay;
  // The remainder drops what the larger unit already shows: 25 hours are 1 day and 25 % 24 = 1
  // hour.
  const std::int64_t hours = span / kTicksPerHour % 24;
  const std::int64_t minutes = span / kTicksPerMinute % 60;
  const std::int64_t seconds = span / UtcTime::kTicksPerSecond % 60;
  std::string out;
  // Parts that are zero are left out and each part keeps its trailing space, so 3605 seconds give
  // "1h 5s ". A moment already past has no positive part and gives an empty string.
  if (days > 0) out += std::to_string(days) + "d ";
  if (hours > 0) out += std::to_string(hours) + "h ";
  if (minutes > 0) out += std::to_string(minutes) + "m ";
  if (seconds > 0) out += std::to_string(seconds) + "s ";
  return out;
}

std::string WorldManager::AmountText(int amount) {
  // Negative amounts never come from the catalogues; they keep their sign before the digits.
  const std::int64_t wide = amount;
  // Negated in 64 bits, since the lowest int has no positive counterpart in its own type.
  const std::string digits = std::to_string(wide < 0 ? -wide : wide);
  std::string out = wide < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Groups digits in threes from the right: 1234567 has 7 digits, so spaces go before positions
    // 1 and 4, giving "1 234 567". The test for i > 0 stops "123456" from starting with a space.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

std::shared_ptr<Sprite> WorldManager::GetPriceSprite(const VX_Price& price) const {
  switch (price.priceType) {
    case VX_Price::PriceType::Gold:
      return goldSprite;
    case VX_Price::PriceType::Diamond:
      return diamondSprite;
  }
  return nullptr;
}

void WorldManager::UpdatePriceText(const VX_Price& price, Image* typeImage) const {
  if (!typeImage) {
    log().Error("UpdatePriceText: no price label to fill");
    return;
  }
  // Set before the label is looked up, so the icon is right even when the text is missing.
  typeImage->SetSprite(GetPriceSprite(price));
  SceneObject* label = typeImage->object().child(0);
  Text* text = label ? label->Get<Text>() : nullptr;
  if (!text) {
    log().Error("UpdatePriceText: \"" + typeImage->object().name() +
                "\" has no text label as its first child");
    return;
  }
  text->SetText(price.amount == 0 ? "FREE" : AmountText(price.amount));
  const bool gold = price.priceType == VX_Price::PriceType::Gold;
  const bool diamond = price.priceType == VX_Price::PriceType::Diamond;
  if (gold) text->color = goldTextMainColor;
  if (diamond) text->color = diamondTextMainColor;
  if (auto* outline = label->Get<TextOutline>()) {
    if (gold) outline->color = goldTextOutlineColor;
    if (diamond) outline->color = diamondTextOutlineColor;
  }
}

// startTime must already hold the new time, because the bonus check reads the clock. The success
// flag and the real-time anchor are set first for the same reason. Each later good reply runs this
// again and re-anchors the clock.
void WorldManager::SetupEverything() {
  log().Info("ServerTime Success");
  serverTimeSuccess = true;
  connectionRealTime = static_cast<float>(engine().time().realTimeSinceLaunch());
  if (AdsManager* ads = AdsManager::ads; ads && !ads->IsAdServiceInitialized()) {
    log().Info("Wasn't inititalized");
    ads->Initialize();
  }
  // The flag is set whatever the check finds, so later replies do not check the bonus again.
  if (!dailyBonusReceived) {
    CheckDailyBonus();
    dailyBonusReceived = true;
  }
}

// Compares UTC calendar days, not 24-hour spans. The profile must exist; CheckDailyBonus tests
// that before calling.
bool WorldManager::IsCurrentDay() const {
  if (freeDailyBonus) return false;
  const DataFactoryManager& d = *DataFactoryManager::data;
  return FromProfile(d.lastBonusAcceptTime).DayNumber() == GetCurrentTime().DayNumber();
}

bool WorldManager::IsNextDay() const {
  if (freeDailyBonus) return true;
  const UtcTime last = FromProfile(DataFactoryManager::data->lastBonusAcceptTime);
  // A last day on the calendar's final date has no next day.
  if (last.ticks > UtcTime::kMaxTicks - UtcTime::kTicksPerDay) return false;
  // A bonus taken at 23:50 and a check at 00:10 count as consecutive days, though only 20 minutes
  // apart.
  return UtcTime{last.ticks + UtcTime::kTicksPerDay}.DayNumber() == GetCurrentTime().DayNumber();
}

void WorldManager::CheckDailyBonus() {
  DataFactoryManager* d = DataFactoryManager::data;
  if (!d) {
    log().Error("daily bonus: there is no profile to check it against");
    return;
  }
  if (serverTimeSuccess) {
    // Starts the first streak. With the accept time now set to today, the block below normally
    // finds the current day and leaves the count at 1.
    if (d->dayAttended == 0 && !freeDailyBonus) {
      d->lastBonusAcceptTime = ToProfile(GetCurrentTime());
      d->dayAttended = 1;
      dailyBonusAvailable = true;
    }
    if (!IsCurrentDay()) {
      // Must be read before the accept time is overwritten, or today would be compared with itself
      // and no streak could grow. With a count of 4, a check on the next day gives 5 and one two
      // days later gives 1.
      const bool nextDay = IsNextDay();
      d->lastBonusAcceptTime = ToProfile(GetCurrentTime());
      // A damaged profile's count may sit at the top of the range; it stays there.
      d->dayAttended = nextDay ? (d->dayAttended < INT_MAX ? d->dayAttended + 1 : INT_MAX) : 1;
      // Day 90 still has a bonus; from day 91 on the streak is counted without one.
      dailyBonusAvailable = d->dayAttended <= 90;
    }
  }
  d->Save();
}

// ------------------------------------------------------------------ performance upgrades

namespace {
// The value after `levels` single-precision multiplications by `factor`, rounded up.
float Upgraded(float value, float factor, int levels) {
  // With level 0 the value is just rounded up. From 100 with factor 1.05, two levels give about
  // 110.25, so 111.
  for (int i = 0; i < levels; ++i) value *= factor;
  return std::ceil(value);
}
}  // namespace

// Works from the controller's present values, so they must still be the car's base values when
// this runs.
void WorldManager::UpgradeCar(VehicleController* currentCarController, int carIndex) {
  DataFactoryManager* d = DataFactoryManager::data;
  if (!currentCarController) {
    log().Error("UpgradeCar: no car to upgrade");
    return;
  }
  if (!d || carIndex < 0 || carIndex >= static_cast<int>(d->cars.size())) {
    log().Error("UpgradeCar: the profile has no car " + std::to_string(carIndex) +
                "; the car keeps its values");
    return;
  }
  const DataCars& levels = d->cars[static_cast<std::size_t>(carIndex)];
  VehicleController* car = currentCarController;

  float speed = car->maximumSpeed;
  // Engine and wheel levels both raise the top speed, and rounding waits until both are in: 200
  // with one level of each goes to 208, then 212.16, and is set as 213.
  for (int i = 0; i < levels.engineLevel; ++i) speed *= 1.04f;
  VehicleCustomizer::SetMaximumSpeed(car, Upgraded(speed, 1.02f, levels.wheelLevel));

  VehicleCustomizer::SetMaximumTorque(car, Upgraded(car->engineTorque, 1.05f, levels.turboLevel));

  // The rear springs take the value derived from the front-left one.
  if (WheelCollider* frontLeft = car->frontLeftWheelCollider()) {
    const float damper =
        Upgraded(frontLeft->suspensionSpring.damper, 1.05f, levels.suspensionLevel);
    VehicleCustomizer::SetFrontSuspensionsSpringDamper(car, damper);
    VehicleCustomizer::SetRearSuspensionsSpringDamper(car, damper);
  }

  VehicleCustomizer::SetMaximumBrake(car, Upgraded(car->brakeTorque, 1.05f, levels.brakeLevel));
}

}  // namespace vx
