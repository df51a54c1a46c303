// The city generator's merge of the hand-written scene parts: how one part adds fields,
// components and children to an object another part defines, and what it refuses.
#include "tools/citygen/PartsMerge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestSupport.h"

namespace citygen {
namespace {

using ::testing::HasSubstr;

// Each test writes small scene parts into a scratch folder, merges the whole folder and checks
// both the merged roots and the reported problems. Part writes the files, Merge reads them back,
// and problems_ carries the messages from a merge to the assertions.
class PartsMergeTest : public ::testing::Test {
 protected:
  PartsMergeTest() : dir_("vx-parts-merge") {}
  // `objects` is pasted in unchecked, so a test can supply something other than an array. The
  // temporary stream closes at the end of the statement, so the file is complete before Merge
  // reads it.
  void Part(const std::string& file, const std::string& objects) {
    std::ofstream(dir_.path() / file) << R"({"type": "Scene", "objects": )" << objects << "}";
  }
  // Clears old messages first, so anything that adds to problems_ must run after this call.
  Json Merge() {
    problems_.clear();
    return MergeParts(dir_.path(), problems_);
  }
  vx::test::ScratchDir dir_;
  std::vector<std::string> problems_;
};

TEST_F(PartsMergeTest, LaterPartsAddToObjectsOfTheSameNameInFileNameOrder) {
  // Written out of order: the file names decide.
  Part("B.json", R"([{"name": "GAME", "components": [{"type": "Manager", "b": 3, "c": 4},
                                                    {"type": "Extra", "x": 1}],
                      "children": [{"name": "Y"}]},
                     {"name": "Zones"}])");
  Part("A.json", R"([{"name": "GAME", "id": "game",
                      "components": [{"type": "Manager", "a": 1, "b": 2}],
                      "children": [{"name": "X"}]},
                     {"name": "Hud"}])");
  // Must be passed over without a problem, although it is not JSON.
  Part("notes.txt", "not a part");
  const Json roots = Merge();
  EXPECT_THAT(problems_, ::testing::IsEmpty());
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0]["name"], "GAME");
  EXPECT_EQ(roots[1]["name"], "Hud");
  EXPECT_EQ(roots[2]["name"], "Zones");
  const Json& game = roots[0];
  EXPECT_EQ(game["id"], "game");
  ASSERT_EQ(game["components"].size(), 2u);
  // Same type means one component: a stays 1, b goes from 2 to B.json's 3, and c is added.
  EXPECT_EQ(game["components"][0], Json::parse(R"({"type": "Manager", "a": 1, "b": 3, "c": 4})"));
  EXPECT_EQ(game["components"][1]["type"], "Extra");
  ASSERT_EQ(game["children"].size(), 2u);
  EXPECT_EQ(game["children"][1]["name"], "Y");

  // FindComponent hands back a mutable pointer into the tree it searches, hence the copy of the
  // const roots.
  Json copy = roots;
  Json* manager = FindComponent(copy, "GAME", "Manager");
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ((*manager)["c"], 4);
  EXPECT_EQ(FindComponent(copy, "Hud", "Manager"), nullptr);
}

TEST_F(PartsMergeTest, RefusesWhatCannotBeMergedAndIdsUsedTwice) {
  Part("A.json", R"([{"name": "GAME", "id": "game"}, {"name": "Sun", "id": "sun"}])");
  Part("B.json", R"([{"name": "GAME", "position": [1, 2, 3]}, {"id": "nameless"},
                     {"name": "Moon", "id": "sun"}])");
  // Here "objects" becomes an object instead of an array.
  Part("C.json", R"({"type": "Scene"})");
  const Json roots = Merge();
  CheckIds(roots, problems_);
  // Exactly these four messages, in any order.
  EXPECT_THAT(problems_,
              ::testing::UnorderedElementsAre(
                  HasSubstr("B.json: object \"GAME\" is defined by an earlier part"),
                  HasSubstr("B.json: a root object without a name"),
                  HasSubstr("C.json: not a scene file"), HasSubstr("id \"sun\" is used twice")));
}

}  // namespace
}  // namespace citygen
