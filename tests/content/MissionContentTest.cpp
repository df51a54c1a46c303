// The shipped mission assets: each kind's folder loads without errors, holds IDs 1..N of its
// own kind, and every prerequisite names a mission of the same kind.
#include <gtest/gtest.h>

#include <set>

#include "core/GameTypes.h"
#include "core/VX_Mission.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"

namespace vx {
namespace {

TEST(MissionContentTest, EveryKindHasConsecutiveIdsAndValidPrerequisites) {
  Engine engine(EngineOptions{VX_CONTENT_DIR, "/tmp", nullptr});
  RegisterGameTypes(engine);
  const int expected[] = {5, 4, 3, 3, 2};
  for (int kind = 0; kind < 5; ++kind) {
    auto missions = engine.resources().LoadAll<VX_Mission>(kMissionFolders[kind]);
    ASSERT_EQ(static_cast<int>(missions.size()), expected[kind]) << kMissionFolders[kind];
    std::set<int> ids;
    for (auto& m : missions) {
      EXPECT_EQ(static_cast<int>(m->missionType), kind) << m->resourcePath();
      ids.insert(m->ID);
      EXPECT_FALSE(m->displayName.empty());
      EXPECT_GT(m->reward.amount, 0);
      if (m->missionType == VX_Mission::MissionType::SpeedCamera) {
        EXPECT_GT(m->minSpeed, 30);
      }
      if (m->missionType == VX_Mission::MissionType::CrateBust) {
        EXPECT_TRUE(m->crateSetAvailable);
      }
    }
    EXPECT_EQ(ids.size(), missions.size());
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), expected[kind]);
    for (auto& m : missions)
      for (int p : m->prereqIDs) EXPECT_TRUE(ids.count(p) && p != m->ID) << m->resourcePath();
  }
  for (auto& line : engine.log().lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace vx
