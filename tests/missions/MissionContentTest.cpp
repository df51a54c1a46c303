// The missions as the city ships them: every mission of the catalogue has its zone under
// MissionZones, every extension template a mission names exists under "VX_Mission
// Extensions/" and loads without a fault, the controller knows every zone, and the city scene
// with the missions' part loads clean.
#include <gtest/gtest.h>

#include <set>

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

class MissionContentTest : public ::testing::Test {
 protected:
  MissionContentTest() { RegisterGameTypes(engine_); }
  ScratchDir data_{"vx-mission-content"};
  Engine engine_{EngineOptions{VX_CONTENT_DIR, data_.path(), nullptr}};
};

TEST_F(MissionContentTest, EveryExtensionNameResolvesToATemplate) {
  int named = 0;
  for (auto folder : kMissionFolders)
    for (auto& m : engine_.resources().LoadAll<VX_Mission>(folder)) {
      std::vector<std::string> names;
      if (m->checkpointSetAvailable) names.push_back(m->checkpointSetName);
      if (m->OBJAvailable) names.push_back(m->OBJName);
      if (m->crateSetAvailable) names.push_back(m->crateSetName);
      for (const auto& n : names) {
        ++named;
        auto t = engine_.resources().Load<Template>("VX_Mission Extensions/" + n);
        EXPECT_TRUE(t) << m->resourcePath() << " names " << n;
        if (t && m->checkpointSetAvailable && n == m->checkpointSetName) {
          EXPECT_GT(t->root().childCount(), 0) << n << " has no checkpoints";
        }
      }
    }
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
    ASSERT_TRUE(area && area->mission) << z->name();
    EXPECT_EQ(z->name(), std::string(EnumNames<VX_Mission::MissionType>::names[static_cast<int>(
                             area->mission->missionType)]) +
                             "_" + std::to_string(area->mission->ID));
    seen.insert(z->name());
  }
  EXPECT_EQ(seen.size(), 17u);
  EXPECT_EQ(game->allSpeedCams.size(), 5u);
  EXPECT_EQ(game->allAreaMissions.size(), 12u);
  for (auto& e : ErrorLines(engine_.log())) ADD_FAILURE() << e;
}

}  // namespace
}  // namespace vx::test
