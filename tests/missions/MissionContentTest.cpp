// The missions as the city ships them: every mission of the catalogue has its zone under
// MissionZones, every extension template a mission names exists under "VX_Mission
// Extensions/" and loads without a fault, the controller knows every zone, and the city scene
// with the missions' part loads clean.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/GameTypes.h"
#include "core/VX_Mission.h"
#include "driving/VX_AreaMission.h"
#include "driving/VX_GameManager.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "tests/support/TestSupport.h"

namespace vx::test {
namespace {

// Runs on the shipped content with a scratch directory for data. The constructor body runs once
// both members exist, so the game types go into a finished engine before a test loads anything.
class MissionContentTest : public ::testing::Test {
 protected:
  MissionContentTest() { RegisterGameTypes(engine_); }
  ScratchDir data_{"vx-mission-content"};
  // Takes its path from data_, so it has to stay declared after it: members are built in the order
  // they are declared.
  Engine engine_{EngineOptions{VX_CONTENT_DIR, data_.path(), nullptr}};
};

TEST_F(MissionContentTest, EveryExtensionNameResolvesToATemplate) {
  // Counts uses, not distinct templates: one named by two missions counts twice.
  int named = 0;
  for (auto folder : kMissionFolders)
    for (auto& m : engine_.resources().LoadAll<VX_Mission>(folder)) {
      std::vector<std::string> names;
      // The flag decides, not the text: a name whose flag is off is neither loaded nor counted.
      if (m->checkpointSetAvailable) names.push_back(m->checkpointSetName);
      if (m->OBJAvailable) names.push_back(m->OBJName);
      if (m->crateSetAvailable) names.push_back(m->crateSetName);
      for (const auto& n : names) {
        ++named;
        auto t = engine_.resources().Load<Template>("VX_Mission Extensions/" + n);
        // EXPECT lets the loop go on to the next name after a failed load, which is why the check
        // below tests t again.
        EXPECT_TRUE(t) << m->resourcePath() << " names " << n;
        if (t && m->checkpointSetAvailable && n == m->checkpointSetName) {
          EXPECT_GT(t->root().childCount(), 0) << n << " has no checkpoints";
        }
      }
    }
  // Guards the loop itself: if LoadAll found no missions, nothing above would fail. Changes
  // whenever a mission gains or drops an extension.
  EXPECT_EQ(named, 15);
  for (auto& e : ErrorLines(engine_.log())) ADD_FAILURE() << e;
}

TEST_F(MissionContentTest, TheCityHasAZoneForEveryMissionAndTheControllerKnowsThemAll) {
  ASSERT_TRUE(engine_.scenes().LoadBuildList());
  engine_.scenes().LoadNow("City");
  auto* game = engine_.Find(VX_GameManager::kObjectName)->Get<VX_GameManager>();
  ASSERT_TRUE(game);
  SceneObject* zones = engine_.Find("MissionZones");
  ASSERT_TRUE(zones);
  std::set<std::string> seen;
  for (auto& z : zones->children()) {
    auto* area = z->Get<VX_AreaMission>();
    // Has to be an ASSERT, because the lines below read through both pointers.
    ASSERT_TRUE(area && area->mission) << z->name();
    // A zone is called by its mission's type name, an underscore and the ID, so a mission with ID
    // 3 needs a zone ending in "_3". The type indexes the name table directly.
    EXPECT_EQ(z->name(), std::string(EnumNames<VX_Mission::MissionType>::names[static_cast<int>(
                             area->mission->missionType)]) +
                             "_" + std::to_string(area->mission->ID));
    seen.insert(z->name());
  }
  // A set drops repeats, so two zones of the same type and ID would leave it short. The
  // controller's two lists below add up to the same number, 5 + 12 = 17.
  EXPECT_EQ(seen.size(), 17u);
  EXPECT_EQ(game->allSpeedCams.size(), 5u);
  EXPECT_EQ(game->allAreaMissions.size(), 12u);
  for (auto& e : ErrorLines(engine_.log())) ADD_FAILURE() << e;
}

// A file that can't be opened reads as an empty string, so a missing counterpart shows up as a
// difference from any fresh file with text in it.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What tools/missiongen writes from its layout, the road graph and the mission assets is what
// is checked in: nobody edits the part or the templates by hand and forgets the generator.
TEST(MissionGeneratorTest, CheckedInMissionContentMatchesAFreshGeneration) {
  namespace fs = std::filesystem;
  ScratchDir repo("vx-missiongen");
  const fs::path src = VX_SOURCE_DIR;
  const fs::path res = repo.path() / "content/Resources";
  fs::create_directories(repo.path() / "tools/missiongen");
  fs::create_directories(repo.path() / "tools/citygen/parts");
  fs::create_directories(res / "City");
  fs::create_directories(res / "VX_Assets");
  fs::copy(src / "tools/missiongen/layout.json", repo.path() / "tools/missiongen/layout.json");
  fs::copy(src / "content/Resources/City/RoadGraph.json", res / "City/RoadGraph.json");
  // Without the recursive option only the files directly in the folder would be copied, not those
  // in its subfolders.
  fs::copy(src / "content/Resources/VX_Assets/Missions", res / "VX_Assets/Missions",
           fs::copy_options::recursive);
  const std::string cmd = std::string(VX_BINARY_DIR) + "/tools/missiongen/vx_missiongen " +
                          repo.path().string() + " > /dev/null";
  // A failed run ends the test here, before any output is compared.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  int files = 0;
  for (const fs::path& out :
       {fs::path("content/Resources/Missions"), fs::path("content/Resources/VX_Mission Extensions"),
        fs::path("tools/citygen/parts/Missions.json")}) {
    const fs::path fresh = repo.path() / out;
    // The last of the three outputs is a single file, which a directory iterator can't open, so it
    // is compared here and skips the walk.
    if (fs::is_regular_file(fresh)) {
      EXPECT_EQ(Slurp(fresh), Slurp(src / out)) << out << " differs: run vx_missiongen";
      ++files;
      continue;
    }
    for (auto& e : fs::recursive_directory_iterator(fresh)) {
      if (!e.is_regular_file()) continue;
      // Rebuilds the path relative to the repository, so the same path can be looked up in the
      // source tree.
      const fs::path rel = out / fs::relative(e.path(), fresh);
      EXPECT_EQ(Slurp(e.path()), Slurp(src / rel)) << rel << " differs: run vx_missiongen";
      ++files;
    }
    // The walk above starts from the fresh files and can't notice a checked-in file with no fresh
    // partner. Comparing the totals does; each regular file adds one.
    int shipped = 0;
    for (auto& e : fs::recursive_directory_iterator(src / out)) shipped += e.is_regular_file();
    int made = 0;
    for (auto& e : fs::recursive_directory_iterator(fresh)) made += e.is_regular_file();
    EXPECT_EQ(made, shipped) << out << " holds files the generator does not write";
  }
  // Two empty folders would match each other, so a minimum amount of output is required as well.
  EXPECT_GT(files, 50);
}

}  // namespace
}  // namespace vx::test
