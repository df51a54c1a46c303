/*
 * Checks the application services around the game: opening web addresses, choosing quality levels
 * and reading the player's settings file. The launcher is replaced by a function that records its
 * arguments, so no browser starts. Quality levels are tried from content written by the test, with
 * no content, and from the content the game ships. The settings tests put a broken file, a wrong
 * JSON type and a folder at the same path in turn and compare the reported problem.
 */
#include <fstream>

#include "engine/app/Application.h"
#include "engine/app/QualitySettings.h"
#include "engine/app/SettingsFile.h"
#include "tests/graphics/ModelFixture.h"
#include "tests/support/TestSupport.h"

namespace vx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST_F(ModelTest, OnlyWebAddressesAreOpenedAndWithoutAShell) {
  auto& app = *engine().system<Application>();
  std::vector<std::vector<std::string>> started;
  // Captures `started` by reference and reports success, so a refused address shows as an empty
  // list: the launcher was never reached.
  app.SetLauncher([&](const std::vector<std::string>& argv, std::string&) {
    started.push_back(argv);
    return true;
  });
  const std::pair<const char*, bool> cases[] = {
      {"https://example.org/privacy", true},
      {"HTTP://example.org", true},
      {"https://user@example.org:8080/a?b=c#d", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--help", false},
      {"example.org", false},
      {"-https://example.org", false},
      {"", false},
  };
  for (auto [address, opens] : cases) {
    SCOPED_TRACE(address);
    // The log and the recorded launches are emptied for each address, so the counts below belong
    // to this case alone.
    engine().log().Clear();
    started.clear();
    EXPECT_EQ(app.OpenUrl(address), opens);
    if (opens) {
      ASSERT_EQ(started.size(), 1u);
      // The address is passed as one argument of its own, so characters such as ? and # reach the
      // opener unchanged.
      EXPECT_THAT(started[0], ElementsAre("xdg-open", address));
      EXPECT_TRUE(Errors().empty());
    } else {
      EXPECT_TRUE(started.empty());
      ASSERT_EQ(Errors().size(), 1u);
      EXPECT_THAT(Errors()[0], HasSubstr("only http and https web addresses are opened"));
    }
  }
  // Now the launcher itself fails: a valid address still returns false, and the launcher's reason
  // ends up in the logged line.
  app.SetLauncher([](const std::vector<std::string>&, std::string& error) {
    error = "no opener";
    return false;
  });
  engine().log().Clear();
  EXPECT_FALSE(app.OpenUrl("https://example.org"));
  EXPECT_THAT(Errors(), ElementsAre("could not open \"https://example.org\": no opener"));

  EXPECT_FALSE(app.IsAndroid());
  EXPECT_EQ(app.persistentDataFolder(), root_ / "data");
}

TEST_F(ModelTest, QualityLevelsComeFromContentInOrder) {
  // Written before the quality system is first asked for, so that its levels come from this file.
  // The start level is given by name and is deliberately not the first.
  Write("Resources/Settings/Quality.json", R"({"type": "QualityLevels", "start": "HIGH",
    "levels": [{"name": "LOW", "resolutionScale": 0.5, "shadows": false, "drawDistance": 200},
               {"name": "MID", "drawDistance": 500},
               {"name": "HIGH", "antiAliasing": 4}]})");
  auto& q = *engine().system<QualitySettings>();
  EXPECT_THAT(q.names(), ElementsAre("LOW", "MID", "HIGH"));
  EXPECT_EQ(q.currentName(), "HIGH");
  EXPECT_EQ(q.IndexOf("MID"), 1);
  EXPECT_EQ(q.IndexOf("ULTRA"), -1);
  // The revision has to grow with a change of level, so that code which kept the old number can
  // tell that the level changed.
  auto before = q.revision();
  EXPECT_TRUE(q.SetLevel(0, false));
  EXPECT_EQ(q.currentName(), "LOW");
  EXPECT_FALSE(q.current().shadows);
  EXPECT_FLOAT_EQ(q.current().resolutionScale, 0.5f);
  EXPECT_FALSE(q.lastChangeExpensive());
  EXPECT_GT(q.revision(), before);
  // Three levels have the indices 0 to 2, so 3 is refused: the call returns false, LOW stays
  // current and one error is logged.
  EXPECT_FALSE(q.SetLevel(3));
  EXPECT_EQ(q.currentName(), "LOW");
  EXPECT_THAT(Errors(), ElementsAre("quality levels: no level 3"));
}

TEST_F(ModelTest, MissingQualityContentFallsBackToTheBuiltInLevels) {
  auto& q = *engine().system<QualitySettings>();
  EXPECT_THAT(q.names(), ElementsAre("LOW", "MID", "HIGH"));
  EXPECT_EQ(q.currentName(), "HIGH");
  EXPECT_EQ(Errors().size(), 2u);  // the missing resource, then the fallback
  EXPECT_THAT(Errors().back(), HasSubstr("using the built-in LOW, MID and HIGH"));
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

TEST(QualityContent, TheGameShipsLowMidAndHighStartingAtHigh) {
  auto data = test::FreshTempDir("vx-quality");
  {
    Engine engine(EngineOptions{VX_CONTENT_DIR, data, nullptr});
    auto& q = *engine.system<QualitySettings>();
    EXPECT_THAT(q.names(), ::testing::ElementsAre("LOW", "MID", "HIGH"));
    EXPECT_EQ(q.currentName(), "HIGH");
    // Looks at all log lines and not only errors, so even a warning from the shipped content fails
    // the test.
    EXPECT_TRUE(engine.log().lines().empty());
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

// The player edits settings.json by hand: a mistake is reported where it is, and a settings
// path that is no file is named as such; either way the defaults stay.
TEST(SettingsFileTest, ProblemsSayWhereAndWhat) {
  ScratchDir dir("vx-settings");
  const auto file = dir.path() / "settings.json";
  EXPECT_TRUE(ReadSettingsFile(dir.path()).problem.empty());  // no file: defaults, silently
  std::ofstream(file)
      << "{\n  \"timeEndpoint\": \"https://a.invalid/\",\n  \"advertSeconds\" 5\n}\n";
  SettingsFile f = ReadSettingsFile(dir.path());
  // The colon after "advertSeconds" is missing on the third line of the text. Only the start is
  // compared, which leaves the column open.
  EXPECT_THAT(f.problem, ::testing::StartsWith(file.string() + " has an error at line 3, column "));
  EXPECT_TRUE(f.root.empty());
  // Valid JSON, but an array at the top, so it is reported by kind and without a line number.
  std::ofstream(file) << "[1]";
  EXPECT_EQ(ReadSettingsFile(dir.path()).problem, file.string() + ": not a JSON object");
  // The file has to go first, as a folder cannot be created under a name that is taken.
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  EXPECT_EQ(ReadSettingsFile(dir.path()).problem, file.string() + " is a folder, not a file");
}

}  // namespace
}  // namespace vx::test
