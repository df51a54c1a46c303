// A profile written and read back gives every member of both record tables again.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "platform/nrbf/Decoder.h"
#include "platform/nrbf/Encoder.h"
#include "platform/nrbf/Limits.h"
#include "tests/nrbf/Fixtures.h"

namespace vx::nrbf {
namespace {

// Uses EXPECT because ASSERT cannot return from a function with a result. After a failed decode it
// hands back an empty profile instead of touching a record that is not there; the failure is
// already recorded, even where the caller expects an empty profile.
BankRecord RoundTrip(const BankRecord& bank) {
  DecodeResult result = Decode(Encode(bank));
  EXPECT_TRUE(result.ok()) << result.error().message << " at " << result.error().offset;
  return result.ok() ? result.record() : BankRecord{};
}

TEST(RoundTripTest, FullProfileComesBackWhole) {
  const BankRecord bank = testing::FullProfile();
  EXPECT_EQ(RoundTrip(bank), bank);
}

// A default record covers what the full profile does not: members left at their initial values,
// including lists that were never filled.
TEST(RoundTripTest, StartingProfileComesBackWhole) {
  EXPECT_EQ(RoundTrip(BankRecord{}), BankRecord{});
}

// One departure from the full profile. Both parameterised suites below use it, one for changes
// that must survive and one for changes that must be refused.
struct Variant {
  // Used as the test name's suffix, so it must be alphanumeric and unique within its suite.
  const char* name;
  // Edits a fresh full profile in place, so it may rely on twelve cars and on the completion lists
  // being present.
  std::function<void(BankRecord&)> change;
};

class RoundTripVariantTest : public ::testing::TestWithParam<Variant> {};

TEST_P(RoundTripVariantTest, ComesBackWhole) {
  BankRecord bank = testing::FullProfile();
  GetParam().change(bank);
  EXPECT_EQ(RoundTrip(bank), bank);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RoundTripVariantTest,
    ::testing::Values(Variant{"NullLists",
                              [](BankRecord& b) {
                                // A null list is a different value from an empty one and must come
                                // back null. The next variant sets the two side by side on wheel
                                // lists.
                                b.cars.reset();
                                b.speedCameraComplete.reset();
                                b.crateBustComplete.reset();
                              }},
                      Variant{"NullAndEmptyWheelLists",
                              [](BankRecord& b) {
                                (*b.cars)[0].isWheelUnlocked.reset();
                                (*b.cars)[3].isWheelUnlocked->clear();
                              }},
                      Variant{"FirstColorSetPresent",
                              [](BankRecord& b) {
                                // The full profile leaves this member unset, so only this variant
                                // sends actual values through it.
                                b.isFirstColorSet = std::vector<bool>{true, false, true};
                              }},
                      Variant{"EmptyStringsAndExtremes",
                              [](BankRecord& b) {
                                b.graphicsLevel.clear();
                                (*b.cars)[1].realName.clear();
                                // Both ends of the 32-bit range, to show that sign and high bits
                                // survive.
                                b.gold = INT32_MIN;
                                b.diamond = INT32_MAX;
                                (*b.cars)[2].bodyColorR = -0.0f;
                                (*b.cars)[2].bodyColorG = std::numeric_limits<float>::denorm_min();
                                (*b.cars)[2].bodyColorB = std::numeric_limits<float>::infinity();
                                // The last accepted tick count with the highest accepted kind; one
                                // more of either is in the refusal table below.
                                b.lastBonusAcceptTime = {kMaxDateTimeTicks, 3};
                              }},
                      Variant{"LongestStringAndList",
                              [](BankRecord& b) {
                                // Exactly at the limits. The refusal table repeats the string and
                                // list cases with one more element, which pins each limit from
                                // both sides.
                                b.graphicsLevel.assign(static_cast<std::size_t>(kMaxStringBytes),
                                                       'x');
                                b.parkourComplete->assign(
                                    static_cast<std::size_t>(kMaxBoolArrayLength), true);
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

// NaN never equals itself, so its bits are compared instead.
TEST(RoundTripTest, KeepsNanBits) {
  BankRecord bank = testing::FullProfile();
  // A quiet NaN with the payload 0x1234. A conversion that replaced it with a standard NaN would
  // lose the payload and fail the check.
  const float nan = std::bit_cast<float>(0x7FC01234u);
  (*bank.cars)[5].LEDColorA = nan;
  BankRecord back = RoundTrip(bank);
  EXPECT_EQ(std::bit_cast<std::uint32_t>((*back.cars)[5].LEDColorA), 0x7FC01234u);
}

// The writer refuses what the reader would refuse, so a save is never unreadable.
class EncodeRefusalTest : public ::testing::TestWithParam<Variant> {};

// The unchanged profile encodes without error, as the round-trip test shows, so a throw here comes
// from the change alone. An exception of another type fails the test as well.
TEST_P(EncodeRefusalTest, Throws) {
  BankRecord bank = testing::FullProfile();
  GetParam().change(bank);
  EXPECT_THROW(Encode(bank), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(
    Unreadable, EncodeRefusalTest,
    ::testing::Values(
        Variant{"InvalidUtf8", [](BankRecord& b) { (*b.cars)[4].realName = "bad \xC0\xAF"; }},
        Variant{"StringTooLong",
                [](BankRecord& b) {
                  // One byte over the limit; the characters are plain ASCII, so only the length
                  // can be refused.
                  b.graphicsLevel.assign(static_cast<std::size_t>(kMaxStringBytes) + 1, 'x');
                }},
        Variant{"ListTooLong",
                [](BankRecord& b) {
                  b.driftComplete->assign(static_cast<std::size_t>(kMaxBoolArrayLength) + 1, false);
                }},
        Variant{"TooManyCars",
                [](BankRecord& b) {
                  // Resizing keeps the twelve cars and adds default ones up to one past the limit,
                  // so the count alone is at fault.
                  b.cars->resize(static_cast<std::size_t>(kMaxCarArrayLength) + 1);
                }},
        Variant{"TicksPastLastDay",
                [](BankRecord& b) { b.lastBonusAcceptTime.ticks = kMaxDateTimeTicks + 1; }},
        Variant{"NegativeTicks", [](BankRecord& b) { b.lastBonusAcceptTime.ticks = -1; }},
        Variant{"KindOutOfRange", [](BankRecord& b) { b.lastBonusAcceptTime.kind = 4; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The library name is also embedded in the car list's class name, between brackets. So "]]" would
// close that name early, and a library name of exactly the longest length, acceptable alone, makes
// the class name too long. The first case is not valid UTF-8.
TEST(EncodeTest, RefusesLibraryNamesTheReaderWouldRefuse) {
  for (std::string name : {std::string("\xFF"), std::string("Lib]], x"),
                           std::string(static_cast<std::size_t>(kMaxStringBytes), 'L')}) {
    // Ten characters are enough to identify the case without printing thousands.
    EXPECT_THROW(Encode(BankRecord{}, name), std::invalid_argument) << name.substr(0, 10);
  }
}

}  // namespace
}  // namespace vx::nrbf
