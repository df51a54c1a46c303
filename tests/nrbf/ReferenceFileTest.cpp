// The two files written by the format's reference serialiser decode to the values listed in
// the text file beside each, one "member=value" per line and one line per car.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/nrbf/Decoder.h"
#include "platform/nrbf/Encoder.h"
#include "tests/nrbf/Fixtures.h"

namespace vx::nrbf {
namespace {

using Values = std::map<std::string, std::string>;

// Renders an optional flag list in the listing's spelling, so the comparison is a plain string
// match. An absent list gives "null" and an empty one "[]", which keeps the two apart; {true,
// false} gives "[1,0]".
std::string Flags(const std::optional<std::vector<bool>>& flags) {
  if (!flags) return "null";
  std::string text = "[";
  for (std::size_t i = 0; i < flags->size(); ++i) {
    text += (i ? "," : "") + std::string((*flags)[i] ? "1" : "0");
  }
  return text + "]";
}

// Compares every member of a record with the listing, floats as 32-bit values.
template <class Record, std::size_t N>
void ExpectMembers(const Record& record, const std::array<Member<Record>, N>& members,
                   const Values& listed, const std::string& where) {
  for (const auto& m : members) {
    // Car lists and times have no one-value spelling here. The calling test checks them itself,
    // cars one by one and the time by its ticks and kind.
    if (m.type == MemberType::CarList || m.type == MemberType::DateTime) continue;
    std::string name(m.name);
    SCOPED_TRACE(where + name);
    // A missing name ends this helper before at() could throw, but the caller carries on with its
    // next check.
    ASSERT_TRUE(listed.contains(name));
    const std::string& want = listed.at(name);
    switch (m.type) {
      case MemberType::Bool:
        EXPECT_EQ(m.template Of<bool>(record) ? "True" : "False", want);
        break;
      case MemberType::Int32:
        EXPECT_EQ(std::to_string(m.template Of<std::int32_t>(record)), want);
        break;
      case MemberType::Single:
        // Comparing bits tells -0.0 from 0.0 and lets a NaN match itself. strtof rounds the text
        // straight to 32 bits, with no detour through double.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(m.template Of<float>(record)),
                  std::bit_cast<std::uint32_t>(std::strtof(want.c_str(), nullptr)));
        break;
      case MemberType::String:
        EXPECT_EQ(m.template Of<std::string>(record), want);
        break;
      case MemberType::BoolArray:
      case MemberType::BoolList:
        EXPECT_EQ(Flags(m.template Of<std::optional<std::vector<bool>>>(record)), want);
        break;
      default:
        break;
    }
  }
}

// Splits "a=1 b=2" into {a:1, b:2}. Words end at whitespace, so a value in a car line must not
// contain a space; only the first '=' separates, so later ones stay in the value.
Values ParseWords(std::istringstream& words) {
  Values values;
  for (std::string word; words >> word;) {
    auto eq = word.find('=');
    values[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return values;
}

// The parameter is a file stem; the tests add ".dat" for the bytes and ".txt" for the listing.
class ReferenceFileTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ReferenceFileTest, DecodesToListedValues) {
  const std::string name = GetParam();
  DecodeResult result = Decode(testing::ReadBytes(testing::ReferencePath(name + ".dat")));
  ASSERT_TRUE(result.ok()) << result.error().message << " at " << result.error().offset;
  const BankRecord& bank = result.record();

  std::ifstream listing(testing::ReferencePath(name + ".txt"));
  ASSERT_TRUE(listing);
  Values top;
  std::vector<Values> cars;
  for (std::string line; std::getline(listing, line);) {
    // The ": " test keeps the top-level "cars=" count out of this branch, although it starts with
    // "car" too. The number after "car" is not read, so car lines must stand in list order.
    if (line.starts_with("car") && line.find(": ") != std::string::npos) {
      std::istringstream words(line.substr(line.find(": ") + 2));
      cars.push_back(ParseWords(words));
    } else if (line.starts_with("lastBonusAcceptTime.")) {
      // Ticks and kind must share one line: a key that is absent reads as an empty string, which
      // no number prints as, and the comparison fails.
      std::istringstream words(line.substr(std::string("lastBonusAcceptTime.").size()));
      Values time = ParseWords(words);
      EXPECT_EQ(std::to_string(bank.lastBonusAcceptTime.ticks), time["ticks"]);
      EXPECT_EQ(std::to_string(bank.lastBonusAcceptTime.kind), time["kind"]);
      // A marker that the line was seen. Without it, a listing with no time would pass, as
      // ExpectMembers skips that member.
      top["lastBonusAcceptTime"] = "checked";
    } else {
      auto eq = line.find('=');
      top[line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  ASSERT_TRUE(top.contains("lastBonusAcceptTime"));
  ExpectMembers(bank, kBankMembers, top, "");
  ASSERT_TRUE(bank.cars.has_value());
  EXPECT_EQ(std::to_string(bank.cars->size()), top["cars"]);
  // Stops on a mismatch, because the loop below indexes both lists with one counter.
  ASSERT_EQ(bank.cars->size(), cars.size());
  for (std::size_t i = 0; i < cars.size(); ++i) {
    ExpectMembers((*bank.cars)[i], kCarMembers, cars[i], "car" + std::to_string(i) + ".");
  }
}

// What we decode we write back readably, and a starting profile comes out byte for byte as
// the reference serialiser wrote it (the other file keeps list capacities and modification
// counts that a record does not carry).
TEST_P(ReferenceFileTest, ReencodesToTheSameProfile) {
  const auto bytes = testing::ReadBytes(testing::ReferencePath(std::string(GetParam()) + ".dat"));
  DecodeResult first = Decode(bytes);
  ASSERT_TRUE(first.ok());
  // The library name is part of the output, so the byte comparison below can hold only when it
  // equals the name stored in the reference file.
  const auto again =
      Encode(first.record(), "VX_Legacy, Version=1.2.0.0, Culture=neutral, PublicKeyToken=null");
  DecodeResult second = Decode(again);
  ASSERT_TRUE(second.ok()) << second.error().message;
  EXPECT_EQ(second.record(), first.record());
  if (std::string(GetParam()) == "reference-fresh") {
    EXPECT_EQ(again, bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, ReferenceFileTest,
                         ::testing::Values("reference-fresh", "reference-basic"),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // hyphenated prefix of ten characters is dropped, leaving "fresh" and
                           // "basic".
                           return std::string(info.param).substr(10);  // after "reference-"
                         });

}  // namespace
}  // namespace vx::nrbf
