/*
 * Checks what becomes of the player's profile between runs of the game: on a first start, after an
 * ordinary save, with a damaged, unreadable or blocked file, and when the process is killed while
 * saving. Start() plays the launch of the game: it ends the running engine and builds a new one
 * over the same data folder. The file there is what one run hands to the next, and references to
 * an earlier store dangle after it. Filling a profile from JSON and building a car from a
 * catalogue entry are checked too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/DataFactoryManager.h"
#include "core/GameTypes.h"
#include "engine/content/BindContext.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "platform/nrbf/Decoder.h"
#include "platform/nrbf/Encoder.h"
#include "platform/time/UtcTime.h"
#include "tests/support/TestSupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProfileTest : public ::testing::Test {
 protected:
  ~ProfileTest() override { engine_.reset(); }
  // A fresh run of the game: new engine, new store.
  DataFactoryManager& Start(bool recordSave = false) {
    // The old engine must be gone before the new one is built; the assignment alone would let the
    // two overlap.
    engine_.reset();
    engine_ = std::make_unique<Engine>(EngineOptions{VX_CONTENT_DIR, dir_, nullptr});
    RegisterGameTypes(*engine_);
    auto store = std::make_unique<DataFactoryManager>();
    // Set before Add, so the switch is already in place when the component gets its first call.
    store->recordSave = recordSave;
    auto& o = engine_->CreateObject("Profile");
    return static_cast<DataFactoryManager&>(
        o.Add(std::move(store), Component::CallsOf<DataFactoryManager>()));
  }
  fs::path SaveFile() const { return dir_ / "brq5m2w.dat"; }
  std::vector<std::string> Errors() const { return test::ErrorLines(engine_->log()); }

  // Declared first: dir_ is initialised from it, and the folder outlives the engine that writes
  // into it.
  test::ScratchDir scratch_{"vx-profile"};
  fs::path dir_ = scratch_.path();
  std::unique_ptr<Engine> engine_;
};

TEST_F(ProfileTest, FirstRunWritesTheStartingProfile) {
  auto& store = Start();
  EXPECT_EQ(DataFactoryManager::data, &store);
  EXPECT_FALSE(store.dataLoaded);
  // With no file there, Load writes one itself; no Save call is made.
  store.Load();
  EXPECT_TRUE(store.dataLoaded);
  EXPECT_TRUE(engine_->log().Contains("Data Loaded"));
  auto decoded = nrbf::Decode(ReadBytes(SaveFile()));
  ASSERT_TRUE(decoded) << decoded.error().message;
  nrbf::BankRecord fresh;
  // The store writes this list as null, so the expected record is a default one without it.
  fresh.isFirstColorSet.reset();
  EXPECT_EQ(decoded.record(), fresh);
  EXPECT_EQ(decoded.record().cars->size(), 0u);
  EXPECT_EQ(decoded.record().graphicsLevel, "HIGH");
}

TEST_F(ProfileTest, SaveThenLoadInALaterRunGivesBackEveryField) {
  auto& a = Start();
  a.Load();
  a.alphaSetup = true;
  a.gold = 123456;
  a.diamond = -3;
  a.selectedCarIndex = 4;
  a.totalWheel = 30;
  a.playCount = 7;
  a.soundFlag = false;
  a.musicFlag = false;
  a.graphicsLevel = "MID";
  a.control = 2;
  // The five lists differ from one another, so two of them swapped on the way would show in the
  // comparison.
  a.speedCameraComplete = {true, false, true};
  a.timeRunComplete = {false};
  a.parkourComplete = {true, true};
  a.driftComplete = {};
  a.crateBustComplete = {false, true};
  a.dayAttended = 9;
  // The tick count is far beyond 2^53, so a detour through a double would change it: doubles of
  // this size are 128 apart.
  a.lastBonusAcceptTime = {639012345678901234, 1};
  for (int i = 0; i < 2; ++i) {
    DataCars c;
    c.realName = "Car " + std::to_string(i);
    c.unlocked = i == 0;
    c.wheelFlags() = {true, false};
    c.equipedWheelIndex = 3 + i;
    c.equipedRimSizeIndex = 2;
    c.bodyColorR = 0.1f;
    c.windowTintColorA = 0.55f;
    c.LEDColorB = 1;
    c.equipedDecalIndex = 5;
    c.equipedDecalPattern = 1;
    c.engineLevel = 5;
    c.wheelLevel = 2;
    a.cars.push_back(c);
  }
  ASSERT_TRUE(a.Save());
  // Taken now because Start below destroys the store behind `a`.
  nrbf::BankRecord saved = a.ToRecord();

  auto& b = Start();
  b.Load();
  EXPECT_EQ(b.ToRecord(), saved);
  EXPECT_EQ(b.cars[1].realName, "Car 1");
  EXPECT_EQ(b.selectedCarIndex, 4);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ProfileTest, NullCompletionListsKeepTheStoresList) {
  nrbf::BankRecord r;
  r.timeRunComplete.reset();
  r.speedCameraComplete = std::vector<bool>{true};
  r.isFirstColorSet = std::vector<bool>{true, true};  // ignored when read
  auto bytes = nrbf::Encode(r);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // store reads it.
  std::ofstream(SaveFile(), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  auto& store = Start();
  // Set before Load, so keeping the list can be told from replacing it.
  store.timeRunComplete = {true, true};
  store.Load();
  EXPECT_EQ(store.timeRunComplete, (std::vector<bool>{true, true}));
  EXPECT_EQ(store.speedCameraComplete, (std::vector<bool>{true}));
  EXPECT_FALSE(store.ToRecord().isFirstColorSet.has_value());
}

// Every profile field can be authored on the component, cars and the bonus date included, so
// the developer switch recordSave can make a whole authored profile the saved one.
TEST_F(ProfileTest, EveryProfileFieldCanBeAuthored) {
  auto& store = Start();
  const Json authored = Json::parse(R"({
      "gold": 900, "dayAttended": 3, "lastBonusAcceptTime": "2026-12-22T21:54:06Z",
      "cars": [{"realName": "Falcon", "unlocked": true, "isWheelUnlocked": [true, false],
                "equipedWheelIndex": 2, "bodyColorR": 0.25, "engineLevel": 4},
               {"realName": "Comet", "isWheelUnlocked": null}]})");
  const TypeDesc* type = engine_->types().Of(store);
  ASSERT_NE(type, nullptr);
  BindContext ctx(*engine_, "authored", nullptr);
  EXPECT_TRUE(ReadFields(type->fields, type->self(&store), authored, ctx));
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_EQ(store.gold, 900);
  EXPECT_EQ(store.lastBonusAcceptTime,
            (nrbf::DateTime{UtcTime::FromCivil({2026, 12, 22, 21, 54, 6})->ticks, 1}));
  ASSERT_EQ(store.cars.size(), 2u);
  EXPECT_EQ(store.cars[0].realName, "Falcon");
  EXPECT_TRUE(store.cars[0].unlocked);
  EXPECT_EQ(store.cars[0].wheelFlags(), (std::vector<bool>{true, false}));
  EXPECT_EQ(store.cars[0].equipedWheelIndex, 2);
  EXPECT_FLOAT_EQ(store.cars[0].bodyColorR, 0.25f);
  EXPECT_EQ(store.cars[0].engineLevel, 4);
  EXPECT_FALSE(store.cars[1].isWheelUnlocked.has_value());
  ASSERT_TRUE(store.Save());  // and it is what the file then holds
  EXPECT_EQ(test::ReadSaveFile(SaveFile()), store.ToRecord());

  // An unreadable date, an unknown key and a word where a number belongs, the last two nested
  // inside a car. Each must fail with exactly one error.
  for (const char* bad : {R"({"lastBonusAcceptTime": "yesterday"})",
                          R"({"cars": [{"realName": "X", "wheelsize": 3}]})",
                          R"({"cars": [{"engineLevel": "max"}]})"}) {
    SCOPED_TRACE(bad);
    engine_->log().Clear();
    EXPECT_FALSE(ReadFields(type->fields, type->self(&store), Json::parse(bad), ctx));
    EXPECT_EQ(Errors().size(), 1u);
  }
}

TEST(DataCarsTest, CreatedFromACatalogueEntry) {
  struct Case {
    VX_Price price;
    Vec2 decal;
    bool unlocked;
    int decalIndex, pattern;
  };
  // A price of 0 in either currency unlocks the car. The decal's x gives the index and its y the
  // pattern, cut towards zero: {2.9, 1.7} gives 2 and 1, and -0.5 gives 0, where rounding down
  // would give -1.
  const Case cases[] = {
      {{VX_Price::PriceType::Diamond, 0}, {2.9f, 1.7f}, true, 2, 1},
      {{VX_Price::PriceType::Gold, 0}, {1.9f, 0.2f}, true, 1, 0},
      {{VX_Price::PriceType::Gold, 1}, {0, 0}, false, 0, 0},
      {{VX_Price::PriceType::Diamond, 50}, {-0.5f, 3}, false, 0, 3},
  };
  for (const auto& c : cases) {
    VX_Cars::Cars entry;
    entry.Name = "Racer";
    entry.price = c.price;
    entry.initialDecal = c.decal;
    entry.initialWheelIndex = 4;
    entry.initialRimSizeIndex = 1;
    entry.initialBodyColor = {0.2f, 0.3f, 0.4f, 1};
    DataCars car(entry);
    EXPECT_EQ(car.unlocked, c.unlocked);
    EXPECT_EQ(car.equipedDecalIndex, c.decalIndex);
    EXPECT_EQ(car.equipedDecalPattern, c.pattern);
    EXPECT_EQ(car.realName, "Racer");
    EXPECT_EQ(car.equipedWheelIndex, 4);
    EXPECT_EQ(car.equipedRimSizeIndex, 1);
    EXPECT_FLOAT_EQ(car.bodyColorB, 0.4f);
    EXPECT_FLOAT_EQ(car.interiorLightColorA, 1);  // white unless authored
    EXPECT_FLOAT_EQ(car.LEDColorA, 1);            // opaque black unless authored
    EXPECT_TRUE(car.wheelFlags().empty());
    EXPECT_EQ(car.engineLevel + car.nitroLevel + car.transmissionLevel, 0);
  }
}

TEST_F(ProfileTest, SingletonKeepsTheFirstAndRecordSaveWarnsOnItsFirstFrame) {
  auto& first = Start(true);
  engine_->Step(0.02f);
  EXPECT_EQ(engine_->log().Count(LogLevel::Error, "Record Save Enabled!"), 1);
  auto& o2 = engine_->CreateObject("Second");
  // A second store gives way: after the next frame its whole object is gone, and the first is
  // still the registered one.
  o2.Add<DataFactoryManager>();
  engine_->Step(0.02f);
  EXPECT_EQ(DataFactoryManager::data, &first);
  EXPECT_EQ(engine_->Find("Second"), nullptr);
  EXPECT_EQ(engine_->log().Count(LogLevel::Error, "Record Save Enabled!"), 1);
  EXPECT_EQ(first.object().scene(), &engine_->keptScene());
  // Ending the engine also clears the static pointer, so a later Start begins with none.
  engine_.reset();
  EXPECT_EQ(DataFactoryManager::data, nullptr);
}

TEST_F(ProfileTest, DamagedSaveIsMovedAsideAndAFreshProfileStarts) {
  std::vector<std::uint8_t> junk = {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 9, 9};
  std::ofstream(SaveFile(), std::ios::binary)
      .write(reinterpret_cast<const char*>(junk.data()), static_cast<long>(junk.size()));
  auto& store = Start();
  store.Load();
  EXPECT_TRUE(store.dataLoaded);
  std::vector<fs::path> aside;
  for (auto& e : fs::directory_iterator(dir_))
    if (e.path().filename().string().starts_with("brq5m2w.dat.damaged-")) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0]), junk);  // kept exactly for recovery by hand
  // One error carries both facts: where decoding stopped and where the file went.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0], ::testing::HasSubstr("at byte"));
  EXPECT_THAT(Errors()[0], ::testing::HasSubstr(aside[0].string()));
  EXPECT_TRUE(nrbf::Decode(ReadBytes(SaveFile())));  // a fresh, readable profile
}

// A save that exists but cannot be read is no damaged save: it stays exactly where it is, the
// run never writes over it, and the player is told. Only a file that was read and failed to
// decode is moved aside (above).
TEST_F(ProfileTest, ASaveThatCannotBeReadIsLeftWhereItIsAndNeverSavedOver) {
  const fs::path save = SaveFile();
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* why;
  };
  // `why` is the text after the path in the message. Opening a FIFO waits for a writer and
  // /dev/zero never ends, so neither can simply be read to its end. /proc/self/mem opens but fails
  // when read from its start. For the link loop only the beginning is compared, as the system
  // words the rest.
  const Case cases[] = {
      {"folder", [&] { fs::create_directory(save); }, "is a folder, not a file"},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(save.c_str(), 0600), 0); }, "is a FIFO, not a file"},
      {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", save); },
       "is a device, not a file"},
      {"sparse 2 GB",
       [&] {
         // One byte is written and the file then stretched to 2 << 30 = 2147483648 bytes; the gap
         // takes no disk space where the file system supports holes.
         std::ofstream(save, std::ios::binary).put('\0');
         fs::resize_file(save, std::uintmax_t{2} << 30);
       },
       "is 2147483648 bytes, more than the 16777216 allowed"},
      {"I/O error", [&] { fs::create_symlink("/proc/self/mem", save); },
       "cannot be read: Input/output error"},
      {"link loop", [&] { fs::create_symlink(save.filename(), save); }, "cannot be read: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all deletes a link itself and not what it points to, so /dev/zero and the like stay
    // untouched.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make();
    // symlink_status looks at the link itself; status would follow it to the device, or fail on
    // the loop.
    const auto before = fs::symlink_status(save).type();
    auto& store = Start();
    store.Load();
    EXPECT_TRUE(store.dataLoaded);  // the player plays on, unsaved
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr(save.string() + " " + c.why));
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr("this run does not save"));
    EXPECT_EQ(store.message(), Errors()[0]);
    store.gold = 99;
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.saveCount(), 0);
    EXPECT_EQ(fs::symlink_status(save).type(), before);
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    EXPECT_THAT(names, ::testing::ElementsAre("brq5m2w.dat"));  // nothing moved, nothing new
  }
  // A file that can be read again in a later visit is the profile once more.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  fs::create_directory(save);
  auto& store = Start();
  store.Load();
  engine_->Step(0.02f);
  const auto& labels = UiSystem::Of(*engine_).labels();
  ASSERT_EQ(labels.size(), 1u);  // one line on screen, top left
  EXPECT_EQ(labels[0].text, store.message());
  EXPECT_EQ(labels[0].rect.y, 10);
  fs::remove(save);
  // Loading again in the same run, now with nothing in the way, clears the message and lets Save
  // work; the label goes with the next frame.
  store.Load();
  EXPECT_TRUE(store.message().empty());
  EXPECT_TRUE(store.Save());
  engine_->Step(0.02f);
  EXPECT_TRUE(UiSystem::Of(*engine_).labels().empty());
}

TEST_F(ProfileTest, AProfileWithModeNoneIsKeptNotReset) {
  // Mode bits do not hold root back, so the load would succeed and the checks below would fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its mode";
  auto& a = Start();
  a.gold = 5000;
  ASSERT_TRUE(a.Save());
  const auto bytes = ReadBytes(SaveFile());
  fs::permissions(SaveFile(), fs::perms::none);
  auto& b = Start();
  b.Load();
  EXPECT_THAT(b.message(), ::testing::HasSubstr("cannot be read: Permission denied"));
  // The mode alone would not stop a new file from being renamed over this one, since that depends
  // on the folder's rights; the store itself has to refuse.
  EXPECT_FALSE(b.Save());
  fs::permissions(SaveFile(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadBytes(SaveFile()), bytes);
}

TEST_F(ProfileTest, FailedSaveKeepsTheOldFileAndTheNextSaveTriesAgain) {
  auto& store = Start();
  store.gold = 10;
  ASSERT_TRUE(store.Save());
  auto before = ReadBytes(SaveFile());
  // The new file cannot be created (a folder stands in its place), as on a full disk.
  fs::create_directory(dir_ / "brq5m2w.dat.new");
  store.gold = 20;
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(ReadBytes(SaveFile()), before);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0], ::testing::StartsWith("Save failed"));
  // Unlike a profile that could not be read, a failed write does not end saving for the run: with
  // the folder gone, the same store succeeds.
  fs::remove(dir_ / "brq5m2w.dat.new");
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(nrbf::Decode(ReadBytes(SaveFile())).record().gold, 20);
}

TEST_F(ProfileTest, AProcessKilledWhileSavingLeavesAReadableFile) {
  auto& store = Start();
  for (int i = 0; i < 12; ++i) {
    DataCars c;
    c.realName = "Car " + std::to_string(i);
    store.cars.push_back(c);
  }
  // A complete file must exist before the first kill, as a child may die before it finishes any
  // save.
  ASSERT_TRUE(store.Save());
  // The wait grows from 2 ms to 23 ms over the 15 rounds, so the kill can land at different
  // moments of a save.
  for (int round = 0; round < 15; ++round) {
    // The child works on its own copy of the store, so its gold never shows in the parent. It
    // loops until killed and so never reaches the fixture's clean-up.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int g = 0;; ++g) {
        store.gold = g;
        store.Save();
      }
    }
    ::usleep(static_cast<useconds_t>(2000 + round * 1500));
    ::kill(child, SIGKILL);
    // The child is waited for before the file is read, so no write of its own is still under way.
    int status = 0;
    ::waitpid(child, &status, 0);
    auto decoded = nrbf::Decode(ReadBytes(SaveFile()));
    ASSERT_TRUE(decoded) << "round " << round << ": " << decoded.error().message;
    EXPECT_EQ(decoded.record().cars->size(), 12u);
  }
}

}  // namespace
}  // namespace vx
