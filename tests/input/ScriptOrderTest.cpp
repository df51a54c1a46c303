// A script's lines run in file order, "+S" counts from the previous line, and await holds the
// script until a log line with its text appears, ending the run when none comes in time.
#include "app/common/Script.h"
#include "tests/graphics/ModelFixture.h"

namespace vx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ScriptOrderTest : public ModelTest {
 protected:
  ScriptOrderTest() { LoadScene("Empty", "[]"); }
  // Runs frames of 0.02 s as the headless runner does, logging "frame" at the frames listed.
  void Run(const std::string& text, float seconds, std::vector<int> logAt = {}) {
    std::string error;
    ASSERT_TRUE(script_.Parse(text, error)) << error;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f) && !script_.quitRequested(); ++i) {
      if (std::find(logAt.begin(), logAt.end(), i) != logAt.end()) engine().log().Info("frame");
      script_.RunDue(engine(), engine().time().realTimeSinceLaunch());
      Frame();
    }
  }
  // The marker lines the script logged, with the time each was logged at.
  std::vector<std::string> Marks() {
    std::vector<std::string> out;
    for (auto& l : engine().log().lines())
      if (l.text.starts_with("at ")) out.push_back(l.text);
    return out;
  }
  Script script_;
};

TEST_F(ScriptOrderTest, LinesRunInFileOrderAndPlusCountsFromThePreviousLine) {
  // A plain time earlier than the line before waits for that line; +S counts from when the
  // previous line ran.
  Run("0.2 log at a\n0.1 log at b\n+0.3 log at c\n+0 log at d\n1.0 log at e\n", 1.5f);
  EXPECT_THAT(Marks(), ElementsAre("at a", "at b", "at c", "at d", "at e"));
  EXPECT_EQ(script_.failedLines(), 0);
  EXPECT_TRUE(script_.finished());
  EXPECT_DOUBLE_EQ(script_.lastTime(), 1.0);
}

TEST_F(ScriptOrderTest, PlusTimesAddUpFromWhenThePreviousLineRan) {
  std::string error;
  ASSERT_TRUE(script_.Parse("0.5 log x\n+0.25 log y\n+0.25 log z\n", error));
  EXPECT_DOUBLE_EQ(script_.lastTime(), 1.0);
  // Frame by frame: y runs in the first frame at or after 0.75 s, z at or after 1.0 s.
  std::vector<double> ranAt;
  for (int i = 0; i < 60; ++i) {
    const double now = engine().time().realTimeSinceLaunch();
    const auto before = engine().log().lines().size();
    script_.RunDue(engine(), now);
    for (auto k = before; k < engine().log().lines().size(); ++k) ranAt.push_back(now);
    Frame();
  }
  ASSERT_EQ(ranAt.size(), 3u);
  EXPECT_NEAR(ranAt[0], 0.5, 1e-6);
  EXPECT_NEAR(ranAt[1], 0.76, 1e-6) << "0.5 + 0.25 falls between frames: the next one";
  EXPECT_NEAR(ranAt[2], 1.02, 1e-6) << "counted from when y ran";
}

TEST_F(ScriptOrderTest, AwaitHoldsTheScriptUntilItsTextIsLogged) {
  // "frame" comes at frame 20 (0.4 s); the line after the await runs then, +0.1 s later.
  Run("0 await 2 fra\n+0.1 log at after\n", 1, {20});
  EXPECT_THAT(Marks(), ElementsAre("at after"));
  const int frameLine = engine().log().Find("frame");
  const int after = engine().log().Find("at after");
  EXPECT_LT(frameLine, after);
  EXPECT_EQ(script_.failedLines(), 0);
}

TEST_F(ScriptOrderTest, AwaitSeesWhatThePreviousLineLogged) {
  Run("0 log ready now\n+0 await 1 ready\n+0 log at went on\n", 0.2f);
  EXPECT_THAT(Marks(), ElementsAre("at went on"));
  EXPECT_EQ(script_.failedLines(), 0);
}

TEST_F(ScriptOrderTest, AnAwaitThatTimesOutIsAnErrorAndEndsTheRun) {
  Run("0 await 0.5 never comes\n+0 log at too late\n", 2);
  EXPECT_TRUE(script_.quitRequested());
  EXPECT_EQ(script_.failedLines(), 1);
  EXPECT_THAT(Marks(), ::testing::IsEmpty());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_THAT(Errors()[0], HasSubstr("script line 1 (await): no log line with \"never comes\""));
  EXPECT_NEAR(engine().time().realTimeSinceLaunch(), 0.52, 0.021);
}

TEST_F(ScriptOrderTest, MalformedTimesAndAwaitsAreRefusedWhenRead) {
  for (const char* text : {"+ log x", "+-1 log x", "++1 log x", "+nan log x", "0 await 5",
                           "0 await x text", "0 await -1 text", "0 await inf text"}) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(script_.Parse(text, error));
    EXPECT_THAT(error, ::testing::StartsWith("line 1: "));
  }
}

}  // namespace
}  // namespace vx::test
