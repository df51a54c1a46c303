/*
 * Drives a WorldManager through a headless engine and checks its daily bonus decision, its clock
 * and countdown text, its amount and price labels, its switches and its single instance. Begin
 * puts the profile store and the manager on one object. ServerTime then hands over a time, which
 * starts the clock and settles the bonus against the profile. Tests therefore write the profile
 * fields between those two calls. Rules with many cases are tables of rows, and each row runs as a
 * test of its own on a fresh fixture.
 */
#include <gmock/gmock.h>

#include "GameFixture.h"
#include "core/DataFactoryManager.h"
#include "core/WorldManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextOutline.h"

namespace vx::test {
namespace {

using ::testing::ElementsAre;

// Builds a moment from its calendar parts, noon when no hour is given. The result of FromCivil is
// dereferenced unchecked, so the arguments must name a real date.
UtcTime At(int y, int mo, int d, int h = 12, int mi = 0, int s = 0, int subTicks = 0) {
  return *UtcTime::FromCivil({y, mo, d, h, mi, s, subTicks});
}
constexpr std::int64_t kSecond = UtcTime::kTicksPerSecond;

// A test that calls only Start, to leave out the profile or set other switches, has store_ and
// world_ still null and must keep its own reference.
class WorldTest : public GameFixture {
 protected:
  // The persistent objects as the boot scene has them, before their first frame.
  void Begin(bool freeDailyBonus = false) {
    Start();
    auto& o = engine_->CreateObject("Persistent");
    store_ = &Attach<DataFactoryManager>(o);
    // The manager is built by hand so that its switch is already set when it is attached.
    // Ownership moves away with w, so world_ has to come from what Attach returns.
    auto w = std::make_unique<WorldManager>();
    w->freeDailyBonus = freeDailyBonus;
    world_ = &Attach(o, std::move(w));
  }
  // A good server time arrives, as the network-time component delivers it.
  void ServerTime(UtcTime now) {
    // The time is stored before SetupEverything runs, because the bonus check reads it. In the
    // other order the bonus would be judged against the previous value.
    world_->startTime = now;
    world_->SetupEverything();
  }

  // Both pointers only observe components that belong to the engine's objects.
  DataFactoryManager* store_ = nullptr;
  WorldManager* world_ = nullptr;
};

// ---------------------------------------------------------------- daily bonus

struct BonusCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  int dayAttended;
  // Goes into the profile before the server time arrives. Only its calendar day counts, and not
  // even that when dayAttended is 0.
  UtcTime last;
  UtcTime now;
  bool freeDailyBonus;
  int expectedDay;
  bool expectedBonus;
  bool lastMovesToNow;  // else it keeps its value
};

class DailyBonusTable : public WorldTest, public ::testing::WithParamInterface<BonusCase> {};

// Sets up the profile, delivers one server time, then compares the result both in memory and in
// the save file. The save is expected even in the row where nothing is granted.
TEST_P(DailyBonusTable, DecidesOnTheFirstGoodTimeAndAlwaysSaves) {
  const BonusCase& c = GetParam();
  Begin(c.freeDailyBonus);
  store_->dayAttended = c.dayAttended;
  store_->lastBonusAcceptTime = {c.last.ticks, 1};
  // No save may exist yet, so that the one read back below can only come from the bonus check.
  ASSERT_FALSE(fs::exists(SaveFile()));

  ServerTime(c.now);

  EXPECT_EQ(store_->dayAttended, c.expectedDay);
  EXPECT_EQ(world_->dailyBonusAvailable, c.expectedBonus);
  // Expected in all rows, including those that grant nothing, so the flag tells that the check has
  // run and not that a bonus is due.
  EXPECT_TRUE(world_->dailyBonusReceived);
  const UtcTime expectedLast = c.lastMovesToNow ? c.now : c.last;
  EXPECT_EQ(store_->lastBonusAcceptTime.ticks, expectedLast.ticks);
  // Read from disk to prove that the new values were written and not merely held in the store. The
  // assertion must come before record() is used.
  auto saved = ReadSave();
  ASSERT_TRUE(saved) << saved.error().message;
  EXPECT_EQ(saved.record().dayAttended, c.expectedDay);
  EXPECT_EQ(saved.record().lastBonusAcceptTime.ticks, expectedLast.ticks);
}

// With this as the current time, yesterday is the 21st and a last bonus on the 20th already breaks
// the streak.
const UtcTime kNoon = At(2026, 12, 22, 12);

// Calendar days decide, not hours: 23:59:59 to 00:00:01 is two seconds but takes day 4 to 5, while
// 00:00:00 to 23:59:59 on one date leaves it at 4. A longer gap, or a last date in the future,
// restarts at 1. Day 90 pays; day 91 is counted and saved but does not. The free switch lets the
// same day count as the next one, yet the limit of 90 still holds. UtcTime::Max() as the last date
// covers day arithmetic at the end of the range.
INSTANTIATE_TEST_SUITE_P(
    Rule, DailyBonusTable,
    ::testing::Values(
        BonusCase{"FreshProfileGetsDayOne", 0, UtcTime::Min(), kNoon, false, 1, true, true},
        BonusCase{"DayZeroIgnoresTheLastDate", 0, At(2026, 12, 22, 8), kNoon, false, 1, true, true},
        BonusCase{"YesterdayContinues", 4, At(2026, 12, 21, 12), kNoon, false, 5, true, true},
        BonusCase{"CalendarDaysNotHours", 4, At(2026, 12, 21, 23, 59, 59),
                  At(2026, 12, 22, 0, 0, 1), false, 5, true, true},
        BonusCase{"AcrossTheYear", 2, At(2026, 12, 31, 18), At(2027, 1, 1, 6), false, 3, true,
                  true},
        BonusCase{"AcrossLeapDay", 2, At(2028, 2, 28), At(2028, 2, 29), false, 3, true, true},
        BonusCase{"SameDayGrantsNothing", 4, At(2026, 12, 22, 0, 0, 0),
                  At(2026, 12, 22, 23, 59, 59), false, 4, false, false},
        BonusCase{"TwoDaysLaterRestarts", 7, At(2026, 12, 20), kNoon, false, 1, true, true},
        BonusCase{"ThreeDaysLaterRestarts", 7, At(2026, 12, 19), kNoon, false, 1, true, true},
        BonusCase{"ClockBehindTheLastDayRestarts", 3, At(2026, 12, 23), kNoon, false, 1, true,
                  true},
        BonusCase{"DayNinetyStillPays", 89, At(2026, 12, 21), kNoon, false, 90, true, true},
        BonusCase{"PastNinetyCountsButDoesNotPay", 90, At(2026, 12, 21), kNoon, false, 91, false,
                  true},
        BonusCase{"LastDayOnTheCalendarsEdge", 5, UtcTime::Max(), kNoon, false, 1, true, true},
        BonusCase{"FreeSwitchFromZero", 0, UtcTime::Min(), kNoon, true, 1, true, true},
        BonusCase{"FreeSwitchOnTheSameDay", 3, At(2026, 12, 22, 8), kNoon, true, 4, true, true},
        BonusCase{"FreeSwitchPastNinety", 90, At(2026, 12, 22, 8), kNoon, true, 91, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldTest, ALaterGoodTimeMovesTheClockButDecidesNothingMore) {
  Begin();
  ServerTime(At(2026, 12, 22, 12));
  ASSERT_EQ(store_->dayAttended, 1);
  // Cleared by hand, so that a second decision would be visible as the flag turning true again.
  world_->dailyBonusAvailable = false;  // the garage has paid it

  Frames(30);
  // One day later would normally continue the streak to day 2. It stays at 1 because the bonus is
  // decided once per run.
  ServerTime(At(2026, 12, 23, 12));  // the periodic re-check, a day later in the same run

  EXPECT_EQ(store_->dayAttended, 1);
  EXPECT_FALSE(world_->dailyBonusAvailable);
  // Exact equality works because no frame runs after the new time is delivered.
  EXPECT_EQ(world_->GetCurrentTime(), At(2026, 12, 23, 12));
  EXPECT_EQ(engine_->log().Count("ServerTime Success"), 2);
}

TEST_F(WorldTest, WithoutAProfileTheCheckIsSkippedWithAnError) {
  // Start is used without Begin, so no DataFactoryManager exists. The server time still counts as
  // good; only the bonus check is dropped, with one error.
  Start();
  auto& world = Attach<WorldManager>(engine_->CreateObject("World"));
  world.startTime = kNoon;
  world.SetupEverything();
  EXPECT_TRUE(world.serverTimeSuccess);
  EXPECT_FALSE(world.dailyBonusAvailable);
  EXPECT_THAT(Errors(), ElementsAre("daily bonus: there is no profile to check it against"));
}

// ---------------------------------------------------------------- clock

TEST_F(WorldTest, CurrentTimeFollowsRealTimeWhilePaused) {
  Begin();
  // These frames pass before the time arrives and must not be counted: the clock runs from the
  // delivery of the server time, not from engine start.
  Frames(10);
  ServerTime(kNoon);
  // A time scale of 0 stops game time, so the ten seconds measured below can only come from real
  // time.
  engine_->SetTimeScale(0);
  engine_->Run(10, 0.05f);
  const std::int64_t elapsed = world_->GetCurrentTime().ticks - kNoon.ticks;
  EXPECT_NEAR(static_cast<double>(elapsed) / kSecond, 10.0, 1e-3);
  // Ten seconds have run, so a moment 11 s ahead is still to come and one 9.99 s ahead is past.
  // The hundredth of a second leaves room for rounding in the summed steps.
  EXPECT_FALSE(world_->HasTimePassed(UtcTime{kNoon.ticks + 11 * kSecond}));
  EXPECT_TRUE(world_->HasTimePassed(UtcTime{kNoon.ticks + 10 * kSecond - kSecond / 100}));
}

struct LeftCase {
  const char* name;
  bool serverTimeSuccess;
  // Distance of the target from kNoon, negative for a moment already past.
  std::int64_t spanTicks;
  const char* expected;
};

class TimeLeftTable : public WorldTest, public ::testing::WithParamInterface<LeftCase> {};

TEST_P(TimeLeftTable, Formats) {
  const LeftCase& c = GetParam();
  Begin();
  ServerTime(kNoon);
  // Set after ServerTime because SetupEverything turns the flag on, which would undo the false of
  // the NoServerTime row.
  world_->serverTimeSuccess = c.serverTimeSuccess;
  EXPECT_EQ(world_->GetTimeLeftString(UtcTime{kNoon.ticks + c.spanTicks}), c.expected);
}

// All three are in ticks, so they can be added to UtcTime::ticks directly.
constexpr std::int64_t kMinute = 60 * kSecond, kHour = 60 * kMinute, kDay = 24 * kHour;

// Parts that are zero are left out, and each printed part ends in a space: 1 day, 5 minutes and 30
// seconds gives "1d 5m 30s " with no hours. Fractions are cut, not rounded, so 59.5 s reads "59s
// ". Less than a second, zero and past moments all give an empty string. Days are the largest
// unit, hence "400d 1h ".
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeLeftTable,
    ::testing::Values(
        LeftCase{"NoServerTime", false, kHour, "Please Wait..."},
        LeftCase{"DayMinutesSeconds", true, kDay + 5 * kMinute + 30 * kSecond, "1d 5m 30s "},
        LeftCase{"FractionCutOff", true, 59 * kSecond + kSecond / 2, "59s "},
        LeftCase{"HoursOnly", true, 2 * kHour, "2h "}, LeftCase{"UnderASecond", true, 9, ""},
        LeftCase{"AllParts", true, 3 * kDay + 23 * kHour + 59 * kMinute + 59 * kSecond,
                 "3d 23h 59m 59s "},
        LeftCase{"ManyDays", true, 400 * kDay + kHour, "400d 1h "}, LeftCase{"Now", true, 0, ""},
        LeftCase{"Past", true, -90 * kSecond, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldTest, TimeLeftShrinksAsRealTimeRuns) {
  Begin();
  ServerTime(kNoon);
  engine_->Run(10, 0.05f);
  EXPECT_EQ(world_->GetTimeLeftString(UtcTime{kNoon.ticks + 60 * kSecond}), "50s ");
}

// ---------------------------------------------------------------- amounts

TEST(AmountText, GroupsOfThreeFromTheRight) {
  // Only the leftmost group may be shorter than three digits: 1234567 splits into 1, 234 and 567.
  // A minus sign stays on the first group without a space, and the largest int is covered too.
  const std::pair<int, const char*> cases[] = {{7, "7"},
                                               {500, "500"},
                                               {1000, "1 000"},
                                               {100000, "100 000"},
                                               {1234567, "1 234 567"},
                                               {2147483647, "2 147 483 647"},
                                               {-1234, "-1 234"}};
  for (auto [amount, text] : cases) EXPECT_EQ(WorldManager::AmountText(amount), text) << amount;
}

// A price label as the garage's screens have it: an icon image whose first child is the text.
struct PriceCase {
  const char* name;
  // Held as a plain int so that a row can use 7, which is neither gold (0) nor diamond (1). The
  // test casts it to the enum.
  int type;
  int amount;
  // Whether the label carries a TextOutline at all. When false, outlineColor is not checked and
  // the row shows that a label without one is still filled.
  bool outline;
  const char* text;
  const char* sprite;  // "gold", "diamond", or "" for none
  Color textColor;
  Color outlineColor;
};

// The four colours all differ, so mixing up gold with diamond, or text with outline, fails a row.
const Color kGoldText{1, 0.8f, 0, 1}, kGoldOutline{0.3f, 0.2f, 0, 1};
const Color kDiamondText{0, 0.8f, 1, 1}, kDiamondOutline{0, 0.1f, 0.4f, 1};
// The colour before the call. A row that expects it back says the colour was left alone.
const Color kWas{0.5f, 0.5f, 0.5f, 1};

class PriceLabelTable : public WorldTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(PriceLabelTable, Fills) {
  const PriceCase& c = GetParam();
  Begin();
  // Two separate empty sprites are enough, since the checks below compare pointers and not
  // pictures.
  auto gold = std::make_shared<Sprite>(), diamond = std::make_shared<Sprite>();
  world_->goldSprite = gold;
  world_->diamondSprite = diamond;
  world_->goldTextMainColor = kGoldText;
  world_->goldTextOutlineColor = kGoldOutline;
  world_->diamondTextMainColor = kDiamondText;
  world_->diamondTextOutlineColor = kDiamondOutline;
  auto& icon = engine_->CreateObject("Price");
  auto& image = Attach<Image>(icon);
  // Starts with a third sprite, so that an untouched image reads "other" and a cleared one reads
  // "".
  image.sprite = std::make_shared<Sprite>();
  // Must be the icon's first child, because that is where UpdatePriceText looks for the text.
  auto& label = engine_->CreateObject("Amount", &icon);
  auto& text = Attach<Text>(label);
  text.color = kWas;
  TextOutline* outline = c.outline ? &Attach<TextOutline>(label) : nullptr;
  if (outline) outline->color = kWas;

  world_->UpdatePriceText({static_cast<VX_Price::PriceType>(c.type), c.amount}, &image);

  EXPECT_EQ(text.text, c.text);
  const std::string sprite = image.sprite == gold      ? "gold"
                             : image.sprite == diamond ? "diamond"
                             : image.sprite            ? "other"
                                                       : "";
  EXPECT_EQ(sprite, c.sprite);
  EXPECT_EQ(text.color, c.textColor);
  if (outline) {
    EXPECT_EQ(outline->color, c.outlineColor);
  }
}

// An amount of 0 reads "FREE" but still gets its currency's icon and colours. The unknown kind 7
// still gets its amount written, while its sprite is cleared and both colours keep their old
// value.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceLabelTable,
    ::testing::Values(
        PriceCase{"FreeGold", 0, 0, true, "FREE", "gold", kGoldText, kGoldOutline},
        PriceCase{"Gold", 0, 1234567, true, "1 234 567", "gold", kGoldText, kGoldOutline},
        PriceCase{"Diamond", 1, 500, true, "500", "diamond", kDiamondText, kDiamondOutline},
        PriceCase{"LargestDiamond", 1, 2147483647, false, "2 147 483 647", "diamond", kDiamondText,
                  kDiamondOutline},
        PriceCase{"OtherKind", 7, 1000, true, "1 000", "", kWas, kWas}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldTest, APriceLabelWithoutItsTextIsReported) {
  Begin();
  world_->diamondSprite = std::make_shared<Sprite>();
  auto& image = Attach<Image>(engine_->CreateObject("Price"));
  world_->UpdatePriceText({VX_Price::PriceType::Diamond, 3}, &image);
  // The icon is set even though the label is missing, so the error does not stop the whole update.
  EXPECT_EQ(image.sprite, world_->diamondSprite);
  EXPECT_THAT(Errors(),
              ElementsAre("UpdatePriceText: \"Price\" has no text label as its first child"));
}

// ---------------------------------------------------------------- life

TEST_F(WorldTest, DeveloperSwitchesEachLogOneErrorOnTheFirstFrame) {
  Start();
  auto w = std::make_unique<WorldManager>();
  // Set before attaching, because the switches are reported on the first frame.
  w->showFPS = w->freeDailyBonus = w->carEditMode = w->missionTestMode = true;
  Attach(engine_->CreateObject("World"), std::move(w));
  // Three frames, so that a message repeated on each frame would make the list too long.
  Frames(3);
  EXPECT_THAT(Errors(), ElementsAre("Show FPS Enabled!", "Free Daily Bonus Enabled!",
                                    "Car Edit Mode Enabled!", "Mission Test Mode Enabled!"));
}

TEST_F(WorldTest, SwitchesOffLogNothing) {
  Begin();
  Frames(3);
  EXPECT_THAT(Errors(), ElementsAre());
}

TEST_F(WorldTest, TheFirstInstanceSurvivesScenesAndALaterOneRemovesItself) {
  Begin();
  // The static pointer refers to the first instance, whose object sits in the kept scene and so
  // outlives scene changes.
  ASSERT_EQ(WorldManager::world, world_);
  EXPECT_EQ(world_->object().scene(), &engine_->keptScene());

  auto& later = engine_->CreateObject("LaterWorld");
  Attach<WorldManager>(later);
  // The later instance needs a frame to go. Its whole object disappears, not just the component.
  Frames(1);
  EXPECT_EQ(WorldManager::world, world_);
  EXPECT_EQ(engine_->Find("LaterWorld"), nullptr);

  engine_->Destroy(&world_->object());
  Frames(1);
  // The static pointer must be cleared with its object, or it would dangle into the next world
  // that is created.
  EXPECT_EQ(WorldManager::world, nullptr);
}

}  // namespace
}  // namespace vx::test
