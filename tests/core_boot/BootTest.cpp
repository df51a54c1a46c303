/*
 * Steps the boot component through fixed 1/60 s frames against a scratch storage folder, and
 * checks when it asks for scene 2, when it opens the expansion package and when it stops with a
 * message. A test calls Begin for the engine and its two expansion systems, then Boot, which
 * attaches the component and runs its first frame. RunUntil then advances time and returns the
 * moment a condition first held, which is compared with a due time. The scene request is read from
 * a static that outlives each engine.
 */
#include <gmock/gmock.h>

#include "GameFixture.h"
#include "core/InitialSceneManager.h"
#include "core/LoadingScreenManager.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "platform/expansion/AssetPackageLoader.h"
#include "platform/expansion/ExpansionDownloader.h"
#include "tests/support/TestSupport.h"

namespace vx::test {
namespace {

constexpr float kDt = 1.0f / 60;
// Engine time is a sum of float steps, so a frame due at 3 s may land a hair to either side. The
// slack absorbs that and is far smaller than a frame.
constexpr double kFrameSlack = 1e-6;

class BootTest : public GameFixture {
 protected:
  // A 2 left by an earlier test would make GarageRequested true from the first frame.
  BootTest() { LoadingScreenManager::sceneToLoad = -1; }
  ~BootTest() override { LoadingScreenManager::sceneToLoad = -1; }

  // A phone whose shared storage is a scratch folder (or none), with the given build.
  void Begin(bool android, bool storage) {
    Start();
    ASSERT_TRUE(engine_->scenes().LoadBuildList());
    ExpansionSettings s;
    s.android = android;
    if (storage) {
      s.storageRoot = dir_ / "storage";
      fs::create_directories(s.storageRoot);
    }
    downloader_ = &engine_->AddSystem<ExpansionDownloader>(s);
    loader_ = &AssetPackageLoader::Of(*engine_);
  }
  // The boot scene's component, authored for a split build or not.
  void Boot(bool splitBinary) {
    auto c = std::make_unique<InitialSceneManager>();
    c->splitBinary = splitBinary;
    boot_ = &Attach(engine_->CreateObject("Boot"), std::move(c));
    Frame();  // its first frame: the boot entry
    // Read after the first frame, so due times such as bootStart_ + 3 count from the frame in
    // which the boot entry ran.
    bootStart_ = Now();
  }
  fs::path ExpansionFile() const {
    return downloader_->settings().storageRoot / "Android" / "obb" /
           downloader_->settings().packageName / downloader_->MainFileName();
  }
  // The default content is eight bytes, starting with the four-byte zip signature. Writing
  // truncates the file, so a second call replaces a bad copy.
  void WriteExpansionFile(std::string_view head = std::string_view("PK\3\4rest", 8)) {
    fs::create_directories(ExpansionFile().parent_path());
    std::ofstream(ExpansionFile(), std::ios::binary) << head;
  }
  void Frame() { engine_->Step(kDt); }
  double Now() const { return engine_->time().time(); }
  // Frames until `done` holds (false after `seconds`); the time it first held.
  template <class F>
  std::optional<double> RunUntil(F done, double seconds) {
    // The condition is tested only after a frame has run, so something already true beforehand is
    // still reported one frame later.
    for (double end = Now() + seconds; Now() < end;) {
      Frame();
      if (done()) return Now();
    }
    return std::nullopt;
  }
  bool GarageRequested() const { return LoadingScreenManager::sceneToLoad == 2; }
  // True when `at` is the first frame at or after `due`.
  static bool FirstFrameAtOrAfter(double at, double due) {
    // With due = 3 and 1/60 s frames, 3.0 passes, while 2.983 is too early and 3.017 is already
    // the second frame.
    return at + kFrameSlack >= due && at < due + kDt - kFrameSlack;
  }

  ExpansionDownloader* downloader_ = nullptr;
  AssetPackageLoader* loader_ = nullptr;
  InitialSceneManager* boot_ = nullptr;
  double bootStart_ = 0;
};

TEST_F(BootTest, SingleBuildShowsTheSplashForThreeSecondsWithoutTouchingStorage) {
  Begin(/*android=*/true, /*storage=*/true);
  Boot(/*splitBinary=*/false);
  auto requested = RunUntil([&] { return GarageRequested(); }, 5);
  ASSERT_TRUE(requested);
  EXPECT_TRUE(FirstFrameAtOrAfter(*requested, bootStart_ + 3)) << *requested - bootStart_;
  EXPECT_EQ(engine_->log().Count(LogLevel::Error, "Split Binary Disabled!"), 1);
  // Zero queries show that the split setting is decided before storage is looked at.
  EXPECT_EQ(downloader_->storageQueries(), 0);
  EXPECT_EQ(loader_->requestCount(), 0);
}

TEST_F(BootTest, AnExpansionFileAlreadyThereIsNeitherDownloadedNorOpened) {
  Begin(true, true);
  WriteExpansionFile();
  Boot(true);
  // expPath is the folder holding the file, not the file itself.
  EXPECT_EQ(boot_->expPath, ExpansionFile().parent_path().string());
  auto requested = RunUntil([&] { return GarageRequested(); }, 5);
  ASSERT_TRUE(requested);
  EXPECT_TRUE(FirstFrameAtOrAfter(*requested, bootStart_ + 3)) << *requested - bootStart_;
  EXPECT_EQ(downloader_->downloadScreenOpens(), 0);
  EXPECT_EQ(loader_->requestCount(), 0);
  EXPECT_THAT(Errors(), ::testing::IsEmpty());
}

TEST_F(BootTest, AFileArrivingLaterIsFoundAtTheNextPollAndOpenedOnce) {
  Begin(true, true);
  Boot(true);
  EXPECT_EQ(downloader_->downloadScreenOpens(), 1);
  // The download finishes 2.2 s after the polling started.
  auto opened = RunUntil(
      [&] {
        // This runs after each frame, so the file misses any poll up to 2.2 s and has to be found
        // by the one due at 2.5 s. The exists check keeps it from being written again.
        if (Now() + kFrameSlack >= bootStart_ + 2.2 && !fs::exists(ExpansionFile()))
          WriteExpansionFile();
        return loader_->requestCount() > 0;
      },
      5);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(FirstFrameAtOrAfter(*opened, bootStart_ + 2.5)) << *opened - bootStart_;
  EXPECT_FALSE(GarageRequested());
  EXPECT_TRUE(boot_->downloadStarted);
  // The count rises when the open is requested; its result is checked one frame later.
  Frame();
  EXPECT_TRUE(loader_->IsOpen(ExpansionFile().string()));
  EXPECT_EQ(boot_->message(), "");

  // The open reported success on that frame; the splash runs from there. (The boot scene goes
  // when the loading scene is asked for.)
  auto requested = RunUntil([&] { return GarageRequested(); }, 5);
  ASSERT_TRUE(requested);
  EXPECT_TRUE(FirstFrameAtOrAfter(*requested, *opened + kDt + 3)) << *requested - *opened;
  EXPECT_EQ(loader_->requestCount(), 1);
}

TEST_F(BootTest, AFileThatCannotBeOpenedIsRetriedEveryFiveSeconds) {
  Begin(true, true);
  Boot(true);
  // Written after the boot frame, so it is polling that finds the file, not the check at boot
  // entry.
  WriteExpansionFile("not a package");
  auto failed = RunUntil([&] { return !boot_->message().empty(); }, 2);
  ASSERT_TRUE(failed);
  EXPECT_EQ(boot_->message(),
            "The expansion file could not be opened: the file is not an asset package (no zip "
            "signature). Trying again...");
  EXPECT_EQ(loader_->requestCount(), 1);

  auto retried = RunUntil([&] { return loader_->requestCount() == 2; }, 6);
  ASSERT_TRUE(retried);
  // The five seconds run from the frame that showed the failure, not from the request that led to
  // it.
  EXPECT_TRUE(FirstFrameAtOrAfter(*retried, *failed + 5)) << *retried - *failed;

  Frame();  // the second open fails as well
  EXPECT_FALSE(boot_->message().empty());
  WriteExpansionFile();  // the player puts a good copy in place
  auto cleared = RunUntil([&] { return boot_->message().empty(); }, 6);
  ASSERT_TRUE(cleared);
  // One frame for the second open to fail, five seconds of waiting, then one frame for the third
  // open to succeed and clear the message: about 5.033 s after the second request.
  EXPECT_TRUE(FirstFrameAtOrAfter(*cleared, *retried + kDt + 5 + kDt)) << *cleared - *retried;
  EXPECT_EQ(loader_->requestCount(), 3);
  EXPECT_TRUE(RunUntil([&] { return GarageRequested(); }, 4));
}

struct StopCase {
  const char* name;
  bool android;
  bool storage;
  const char* message;
  // Shows how far the boot got: 0 when the platform check stops it before storage is asked for, 1
  // when storage itself is the reason.
  int storageQueries;
};

class BootStops : public BootTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(BootStops, WithAMessageAndGoesNoFurther) {
  const StopCase& c = GetParam();
  Begin(c.android, c.storage);
  Boot(true);
  // The condition never holds, so this plays the full ten seconds. A late scene request, a
  // download screen or a second copy of the error would show up in the checks below.
  RunUntil([] { return false; }, 10);
  EXPECT_EQ(boot_->message(), c.message);
  EXPECT_EQ(engine_->log().Count(LogLevel::Error, c.message), 1);
  EXPECT_EQ(downloader_->storageQueries(), c.storageQueries);
  EXPECT_EQ(downloader_->downloadScreenOpens(), 0);
  EXPECT_FALSE(GarageRequested());
  // Begin reads the build list but loads no scene, so the starting scene stays active unless the
  // boot moves on.
  EXPECT_EQ(engine_->scenes().active()->name(), "Untitled");
  // One line at the top-left corner, as wide as the screen allows.
  const auto& labels = UiSystem::Of(*engine_).labels();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, c.message);
  EXPECT_EQ(labels[0].rect, Rect(10, 10, 1270, 20));
}

// The last argument names each case after its StopCase, so names must be unique and valid in a
// test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, BootStops,
    ::testing::Values(StopCase{"NotAndroid", false, true,
                               "The expansion file downloader works only on Android devices!", 0},
                      StopCase{"NoStorage", true, false, "External storage is not available!", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExpansionSettings, ComeFromTheDataFolderAndRefuseBadValues) {
  auto dir = test::FreshTempDir("vx-exp");
  fs::create_directories(dir);
  std::ofstream(dir / "settings.json") << R"({"expansionAndroid": true,
      "expansionStorageRoot": "phone", "expansionPackageName": "../../etc",
      "expansionVersionCode": 7})";
  auto loaded = LoadExpansionSettings(dir);
  EXPECT_TRUE(loaded.settings.android);
  EXPECT_EQ(loaded.settings.storageRoot, dir / "phone");
  // The package name becomes a folder in the expansion path, and "../../etc" would lead out of it.
  // The default replaces that one value with a single warning, while the other settings from the
  // same file are kept.
  EXPECT_EQ(loaded.settings.packageName, "com.vxdrive.game");
  EXPECT_EQ(loaded.settings.versionCode, 7);
  ASSERT_EQ(loaded.warnings.size(), 1u);
  EXPECT_THAT(loaded.warnings[0], ::testing::HasSubstr("expansionPackageName"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vx::test
