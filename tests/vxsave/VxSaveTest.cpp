// The save-file tool: show, write and check, run in process on real files.
#include "app/vxsave/VxSave.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/vxsave/SaveJson.h"
#include "platform/nrbf/Decoder.h"
#include "platform/nrbf/Encoder.h"
#include "tests/nrbf/Fixtures.h"

namespace vx::savejson {
namespace {

namespace fs = std::filesystem;
using nrbf::BankRecord;

// What one run of the tool leaves behind. The tests expect status 0 for success, 1 for a file that
// is refused and 2 for wrong usage.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The arguments start at the command, without a program name. They are views, often of temporary
// strings from Path(), which live until the calling expression ends, so they must not be kept
// after this returns.
Outcome Tool(std::vector<std::string_view> args) {
  std::ostringstream out, err;
  int status = RunVxSave(args, out, err);
  return {status, out.str(), err.str()};
}

// Gives each test a scratch folder named after the test, so different tests never share files.
class VxSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("vxsave-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since TearDown would not have run
    // then. Removing a folder that does not exist is not an error.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Put(const std::string& name, std::string_view bytes) const {
    // Binary mode keeps the bytes as given. The temporary stream closes at the end of this
    // statement, so the file is complete before its path is returned.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }

  fs::path dir_;
};

const std::string kBasic = nrbf::testing::ReferencePath("reference-basic.dat");

TEST_F(VxSaveTest, ShowPrintsMembersInFileOrder) {
  Outcome run = Tool({"show", kBasic});
  ASSERT_EQ(run.status, 0) << run.err;
  // ordered_json keeps members in the order of the text; plain nlohmann::json would sort them by
  // name and hide a wrong order.
  const auto json = nlohmann::ordered_json::parse(run.out);
  std::vector<std::string> keys, carKeys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  for (const auto& [key, value] : json["cars"][0].items()) carKeys.push_back(key);
  // An assertion, because the loop after it indexes kBankMembers by position in keys.
  ASSERT_EQ(keys.size(), nrbf::kBankMembers.size());
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], nrbf::kBankMembers[i].name);
  ASSERT_EQ(carKeys.size(), nrbf::kCarMembers.size());
  for (std::size_t i = 0; i < carKeys.size(); ++i) EXPECT_EQ(carKeys[i], nrbf::kCarMembers[i].name);

  EXPECT_TRUE(json["isFirstColorSet"].is_null());
  EXPECT_EQ(json["speedCameraComplete"], nlohmann::ordered_json::parse("[true, false]"));
  EXPECT_EQ(json["lastBonusAcceptTime"],
            nlohmann::ordered_json::parse(R"({"ticks": 639090977660000000, "kind": 1})"));
  // Shortest text for a float, not the nine digits of its widest form.
  EXPECT_NE(run.out.find("\"accessoriesColorG\": 0.91249996,"), std::string::npos);
  // Searches the raw text, since parsing would lose how the number was spelt. The float nearest
  // 0.4125 is 0.412499994 to nine digits, but four digits already read back to the same float.
  EXPECT_NE(run.out.find("\"bodyColorR\": 0.4125,"), std::string::npos);
}

TEST_F(VxSaveTest, ShowThenWriteGivesTheSameProfile) {
  Outcome shown = Tool({"show", kBasic});
  ASSERT_EQ(shown.status, 0);
  const std::string json = Put("profile.json", shown.out);
  Outcome written = Tool({"write", json, Path("out.dat")});
  ASSERT_EQ(written.status, 0) << written.err;
  auto original = nrbf::Decode(nrbf::testing::ReadBytes(kBasic));
  auto rewritten = nrbf::Decode(nrbf::testing::ReadBytes(Path("out.dat")));
  ASSERT_TRUE(rewritten.ok());
  // Compares decoded records, so the round trip has to preserve the values; the bytes of the two
  // files are not compared.
  EXPECT_EQ(rewritten.record(), original.record());
  EXPECT_FALSE(fs::exists(Path("out.dat.tmp")));
}

// Floats JSON cannot hold as numbers, and ones that are easy to get wrong on the way back.
TEST(SaveJsonTest, AwkwardFloatsComeBackBitForBit) {
  BankRecord bank = nrbf::testing::FullProfile();
  auto& car = (*bank.cars)[0];
  car.bodyColorR = std::numeric_limits<float>::quiet_NaN();
  car.bodyColorG = std::numeric_limits<float>::infinity();
  car.bodyColorB = -std::numeric_limits<float>::infinity();
  // Negative zero equals zero under ==, so a lost sign shows up only in the encoded bytes.
  car.bodyColorA = -0.0f;
  car.rimColorR = std::numeric_limits<float>::denorm_min();
  car.rimColorG = std::numeric_limits<float>::max();
  // Going through double rounds twice: the first rounding can land exactly halfway between two
  // floats, and the second then picks the wrong neighbour.
  car.rimColorB = 7.038531e-26f;  // lands on the wrong float when read through double
  car.rimColorA = 1.0f;
  // Compares encoded bytes instead of records, because NaN is unequal even to itself and a record
  // comparison would fail on bodyColorR.
  EXPECT_EQ(nrbf::Encode(FromJson(ToJson(bank))), nrbf::Encode(bank));
}

TEST(SaveJsonTest, MissingMembersTakeStartingValues) {
  EXPECT_EQ(FromJson("{}"), BankRecord{});
  BankRecord bank = FromJson(R"({"gold": 5, "cars": [{"realName": "Kite"}]})");
  BankRecord expected;
  expected.gold = 5;
  // Relies on a default BankRecord having a list of cars, not a null one. emplace_back returns the
  // new car, whose other members keep their starting values.
  expected.cars->emplace_back().realName = "Kite";
  EXPECT_EQ(bank, expected);
  // The comparison above would hold whatever a default car contains, so this line pins the
  // starting value itself: an empty list.
  EXPECT_EQ((*bank.cars)[0].isWheelUnlocked, std::vector<bool>{});
}

// An explicit null differs from a missing member: missing cars start as a list, while null leaves
// the optional without a value.
TEST(SaveJsonTest, NullListsStayNull) {
  BankRecord bank = FromJson(R"({"cars": null, "driftComplete": null, "isFirstColorSet": [true]})");
  EXPECT_FALSE(bank.cars.has_value());
  EXPECT_FALSE(bank.driftComplete.has_value());
  EXPECT_EQ(bank.isFirstColorSet, std::vector<bool>{true});
}

// The message is a fragment to look for, not the whole text of the error.
struct BadJson {
  const char* name;
  const char* json;
  const char* message;
};

class SaveJsonRefusalTest : public ::testing::TestWithParam<BadJson> {};

TEST_P(SaveJsonRefusalTest, NamesTheMember) {
  try {
    FromJson(GetParam().json);
    // FAIL records the failure and returns from the test, so it does not end up in the catch
    // below. An exception of another type is not caught here and fails the test too.
    FAIL() << "accepted";
  } catch (const JsonError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

// Some values sit just past a limit: 2147483648 is one more than the largest 32-bit integer, and
// 1e39 exceeds the largest float, about 3.4e38. CarFloatAsText puts an empty, valid car first, so
// the path must say cars[1]. The lambda turns each name into part of the test's name, so names
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SaveJsonRefusalTest,
    ::testing::Values(
        BadJson{"NotJson", "{", "not JSON"},
        BadJson{"NotAnObject", "[]", "the profile: expected an object"},
        BadJson{"UnknownMember", R"({"coins": 1})", "unknown member coins"},
        BadJson{"IntAsString", R"({"gold": "7"})", "member gold: expected a 32-bit integer"},
        BadJson{"IntOutOfRange", R"({"gold": 2147483648})", "member gold: expected a 32-bit"},
        BadJson{"IntWithFraction", R"({"control": 1.5})", "member control: expected a 32-bit"},
        BadJson{"BoolAsNumber", R"({"soundFlag": 1})", "member soundFlag: expected true or false"},
        BadJson{"NullString", R"({"graphicsLevel": null})",
                "member graphicsLevel: expected a string"},
        BadJson{"FlagNotBool", R"({"parkourComplete": [true, 1]})",
                "member parkourComplete[1]: expected true or false"},
        BadJson{"ListNotArray", R"({"cars": {}})", "member cars: expected an array of cars"},
        BadJson{"CarNotObject", R"({"cars": [1]})", "member cars[0]: expected an object"},
        BadJson{"CarFloatAsText", R"({"cars": [{}, {"bodyColorR": "red"}]})",
                "member cars[1].bodyColorR: expected a number"},
        BadJson{"FloatOutOfRange", R"({"cars": [{"LEDColorA": 1e39}]})",
                "member cars[0].LEDColorA: expected a 32-bit float"},
        BadJson{"UnknownCarMember", R"({"cars": [{"wheels": 1}]})",
                "unknown member cars[0].wheels"},
        BadJson{"NegativeTicks", R"({"lastBonusAcceptTime": {"ticks": -1}})",
                "lastBonusAcceptTime.ticks"},
        BadJson{"KindOutOfRange", R"({"lastBonusAcceptTime": {"kind": 4}})",
                "lastBonusAcceptTime.kind"},
        BadJson{"UnknownTimeField", R"({"lastBonusAcceptTime": {"when": 1}})",
                "has no field 'when'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The JSON is well formed but diamond has the wrong type. A refusal must leave nothing at the
// output path that could pass for a save.
TEST_F(VxSaveTest, WriteRefusesWrongTypeAndWritesNothing) {
  const std::string json = Put("bad.json", R"({"diamond": true})");
  Outcome run = Tool({"write", json, Path("out.dat")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("member diamond"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(Path("out.dat")));
}

// Files that are not save files at all are refused before they are read: exit 1 with the
// reason, no hang, no gigabytes of memory, no abort.
TEST_F(VxSaveTest, FoldersFifosDevicesAndHugeFilesAreRefusedWithTheReason) {
  // Opening a FIFO for reading blocks until a writer appears, and none ever does here, so a tool
  // that simply opened it would hang.
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  // The expected reason is "is a device", so the link has to be followed to its target. Reading
  // /dev/zero never reaches an end.
  fs::create_symlink("/dev/zero", Path("zero"));
  Put("sparse", "");
  // 2 << 30 is 2147483648 bytes, computed in uintmax_t because it does not fit a 32-bit int.
  // Extending the file this way usually takes up almost no disk space.
  fs::resize_file(Path("sparse"), std::uintmax_t{2} << 30);
  const std::pair<std::string, std::string> cases[] = {
      {dir_.string(), "is a folder, not a file"},
      {Path("fifo"), "is a FIFO, not a file"},
      {Path("zero"), "is a device, not a file"},
      {Path("sparse"), "is 2147483648 bytes, more than the 16777216 allowed"},
      {Path("none"), "does not exist"},
  };
  for (const auto& [file, why] : cases) {
    for (const char* command : {"show", "check"}) {
      SCOPED_TRACE(std::string(command) + " " + file);
      Outcome run = Tool({command, file});
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      // The whole error line is compared, so a change to its prefix, path or wording has to be
      // made here as well.
      EXPECT_EQ(run.err, "vxsave: " + file + " " + why + "\n");
    }
  }
  // write must refuse a FIFO as its JSON input too, before any output exists.
  Outcome write = Tool({"write", Path("fifo"), Path("out.dat")});
  EXPECT_EQ(write.status, 1);
  EXPECT_FALSE(fs::exists(Path("out.dat")));
}

TEST_F(VxSaveTest, UndecodableFileFailsWithReasonAndOffset) {
  auto bytes = nrbf::testing::ReadBytes(kBasic);
  // The message end record is a single byte at the very end, so dropping one byte removes exactly
  // that record and leaves the rest intact.
  bytes.pop_back();
  const std::string cut = Put("cut.dat", std::string(bytes.begin(), bytes.end()));
  // The offset belongs to this reference file; replacing the file with one of another length means
  // changing it.
  const std::string reason = "the message end record is missing (at byte 3024)";
  for (const char* command : {"show", "check"}) {
    SCOPED_TRACE(command);
    Outcome run = Tool({command, cut});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
  }
}

TEST_F(VxSaveTest, CheckAcceptsAGoodFile) {
  Outcome run = Tool({"check", kBasic});
  EXPECT_EQ(run.status, 0) << run.err;
}

// Status 1 means the command was understood but a file could not be used; status 2 covers no
// command, a missing operand and an unknown command. mend gets a good file, so only the command
// can be at fault.
TEST_F(VxSaveTest, MissingFileAndBadUsage) {
  EXPECT_EQ(Tool({"show", Path("absent.dat")}).status, 1);
  EXPECT_EQ(Tool({"write", Path("absent.json"), Path("out.dat")}).status, 1);
  EXPECT_EQ(Tool({}).status, 2);
  EXPECT_EQ(Tool({"show"}).status, 2);
  EXPECT_EQ(Tool({"mend", kBasic}).status, 2);
}

}  // namespace
}  // namespace vx::savejson
