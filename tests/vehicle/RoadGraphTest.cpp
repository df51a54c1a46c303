// The road graph as the route follower and the minimap read it: lanes loaded from content,
// nearest nodes, shortest ways that keep to the direction of travel, and damaged files.
#include "platform/vehicle/RoadGraph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "core/GameTypes.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

namespace vx::test {
namespace {

// A block of four corners 100 m apart, two-way round its edge, with one one-way lane across
// the diagonal from corner 0 to corner 2, and a node 4 that nothing leads to.
//   3 ---- 2
//   |    / |
//   |  /   |
//   0 ---- 1      (x right, z up)
constexpr const char* kBlock = R"({"type": "RoadGraph",
  "minimap": {"image": "City/Minimap", "min": [-10, -20], "max": [110, 120]},
  "nodes": [0,0,0, 100,0,0, 100,0,100, 0,0,100, 500,0,500],
  "edges": [0,1,4, 1,0,4, 1,2,4, 2,1,4, 2,3,4, 3,2,4, 3,0,4, 0,3,4, 0,2,8]})";

class RoadGraphTest : public ::testing::Test {
 protected:
  RoadGraphTest() : dir_("vx-roadgraph") {
    std::filesystem::create_directories(dir_.path() / "Resources/City");
    engine_ = std::make_unique<Engine>(EngineOptions{dir_.path(), dir_.path() / "data", nullptr});
    RegisterGameTypes(*engine_);
  }
  void Write(const std::string& text) {
    std::ofstream(dir_.path() / "Resources/City/RoadGraph.json") << text;
  }
  std::shared_ptr<RoadGraph> Load() {
    engine_->resources().Clear();
    return engine_->resources().Load<RoadGraph>("City/RoadGraph");
  }

  ScratchDir dir_;
  std::unique_ptr<Engine> engine_;
};

TEST_F(RoadGraphTest, FindsNearestNodesAndShortestWaysAlongTheLanes) {
  Write(kBlock);
  auto g = Load();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->nodes.size(), 5u);
  EXPECT_EQ(g->OutEdges(0).size(), 3u);
  EXPECT_TRUE(g->OutEdges(4).empty());
  EXPECT_NEAR(g->edges.back().length, 141.42f, 0.01f);
  EXPECT_EQ(g->minimapImage, "City/Minimap");
  EXPECT_EQ(g->minimapMin, Vec2(-10, -20));
  EXPECT_EQ(g->minimapMax, Vec2(110, 120));

  EXPECT_EQ(g->NearestNode({90, 3, -5}), 1);
  // Between 0 and 3, heading down: node 3's lane towards 0 runs that way, 0's lanes do not.
  EXPECT_EQ(g->NearestNode({0, 0, 40}, {0, 0, -1}), 3);
  EXPECT_EQ(g->NearestNode({0, 0, 40}, {0, 0, 1}), 0);

  EXPECT_EQ(g->ShortestPath(0, 2), (std::vector<int>{0, 2}));  // the diagonal
  const std::vector<int> back = g->ShortestPath(2, 0);         // round a corner, not the diagonal
  ASSERT_EQ(back.size(), 3u);
  EXPECT_TRUE(back[1] == 1 || back[1] == 3);
  EXPECT_EQ(g->ShortestPath(1, 1), (std::vector<int>{1}));
  EXPECT_TRUE(g->ShortestPath(0, 4).empty());  // nothing leads there
  EXPECT_TRUE(g->ShortestPath(0, 9).empty());
  EXPECT_TRUE(ErrorLines(engine_->log()).empty());
}

TEST_F(RoadGraphTest, DamagedGraphsAreRefusedWithAReason) {
  const std::pair<const char*, const char*> cases[] = {
      {R"("nodes": [0,0,0, 1,0], "edges": [])", "groups of 3"},
      {R"("nodes": [0,0,0, 1,0,0], "edges": [0,2,4])", "does not join two nodes"},
      {R"("nodes": [0,0,0, 1,0,0], "edges": [0,0,4])", "does not join two nodes"},
      {R"("nodes": [0,0,0, 1,0,0], "edges": [0,1,0])", "has no width"},
      {R"("nodes": [0,0,0, 1,0,0], "edges": [0,0.5,4])", "fractions"},
      {R"("nodes": [0,0,"x"], "edges": [])", "not a finite number"},
  };
  for (auto [body, reason] : cases) {
    SCOPED_TRACE(body);
    Write(std::string(R"({"type": "RoadGraph", )") + body + "}");
    engine_->log().Clear();
    EXPECT_EQ(Load(), nullptr);
    ASSERT_FALSE(ErrorLines(engine_->log()).empty());
    EXPECT_THAT(ErrorLines(engine_->log()).front(), ::testing::HasSubstr(reason));
  }
  // A bad minimap leaves the roads usable.
  Write(R"({"type": "RoadGraph", "minimap": {"image": "M", "min": [5, 5], "max": [1, 9]},
            "nodes": [0,0,0, 1,0,0], "edges": [0,1,4]})");
  engine_->log().Clear();
  auto g = Load();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->edges.size(), 1u);
  EXPECT_TRUE(g->minimapImage.empty());
  EXPECT_THAT(ErrorLines(engine_->log()), ::testing::Contains(::testing::HasSubstr("minimap")));
}

TEST_F(RoadGraphTest, MissingGraphIsAnEmptyOneKeptForTheRun) {
  auto g = RoadGraph::Instance(*engine_);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->NearestNode({1, 2, 3}), -1);
  EXPECT_TRUE(g->ShortestPath(0, 0).empty());
  EXPECT_EQ(RoadGraph::Instance(*engine_), g);
  EXPECT_EQ(engine_->log().Count("RoadGraph: no roads to follow"), 1);
}

}  // namespace
}  // namespace vx::test
