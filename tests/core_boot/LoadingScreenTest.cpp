#include <gmock/gmock.h>

#include <cmath>

#include "GameFixture.h"
#include "core/LoadingScreenManager.h"
#include "engine/core/SceneManager.h"

namespace vx::test {
namespace {

constexpr float kDt = 1.0f / 60;

// One frame of a hand-over as the player sees it.
struct Seen {
  double time = 0;
  std::string active;
  float bar = -1;       // -1 once the loading scene is gone
  float progress = -1;  // the background load's, while there is one
  float overlay = -1;   // the fade overlay's alpha, while it is shown
  std::string text;
  bool listening = false;
};

class LoadingTest : public GameFixture {
 protected:
  LoadingTest() { LoadingScreenManager::sceneToLoad = -1; }
  ~LoadingTest() override { LoadingScreenManager::sceneToLoad = -1; }

  // The real boot and loading scenes, with a city large enough to take several frames to build and,
  // when asked, a loading scene that hands over additively.
  void Begin(bool additive = false) {
    const fs::path content = dir_ / "content";
    fs::create_directories(content / "Scenes");
    fs::create_symlink(fs::path(VX_CONTENT_DIR) / "Resources", content / "Resources");
    for (const char* s : {"build.json", "Boot.json", "Loading.json"})
      fs::copy_file(fs::path(VX_CONTENT_DIR) / "Scenes" / s, content / "Scenes" / s);
    // Small stand-ins for the garage: the hand-over, not the garage's content, is under test.
    std::ofstream(content / "Scenes" / "Garage.json")
        << R"({"type": "Scene", "objects": [{"name": "Showroom"}, {"name": "Menu"}]})";
    if (additive) {
      std::ifstream in(content / "Scenes" / "Loading.json");
      std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      in.close();
      auto at = text.find("\"Single\"");
      ASSERT_NE(at, std::string::npos);
      text.replace(at, 8, "\"Additive\"");
      std::ofstream(content / "Scenes" / "Loading.json") << text;
    }
    // 4500 objects: at the loading scene's Normal priority the first building frame reports 0.5.
    std::ofstream city(content / "Scenes" / "City.json");
    city << R"({"type": "Scene", "objects": [)";
    for (int i = 0; i < 4500; ++i) city << (i ? "," : "") << R"({"name": "Block"})";
    city << "]}";
    city.close();
    Start(content);
    ASSERT_TRUE(engine_->scenes().LoadBuildList());
    engine_->scenes().LoadNow("Garage");
  }
  // Frames until the scene `target` is active and the loading scene gone.
  std::vector<Seen> HandOver(const std::string& target, double seconds = 5) {
    std::vector<Seen> seen;
    for (double end = engine_->time().time() + seconds; engine_->time().time() < end;) {
      engine_->Step(kDt);
      Seen s;
      s.time = engine_->time().time();
      s.active = engine_->scenes().active()->name();
      if (auto* m = engine_->FindComponent<LoadingScreenManager>()) {
        s.bar = m->progressBar->fillAmount();
        if (m->operation) s.progress = m->operation->progress();
        if (m->fadeOverlay->object().IsShown()) s.overlay = m->fadeOverlay->fadeAlpha();
        s.text = m->loadingText->plainText();
        s.listening = m->audioListener->enabled();
      }
      seen.push_back(s);
      if (s.active == target && !engine_->scenes().Find("Loading")) break;
    }
    return seen;
  }
  static std::vector<float> DistinctBars(const std::vector<Seen>& seen) {
    std::vector<float> out;
    for (auto& s : seen)
      if (s.bar >= 0 && (out.empty() || out.back() != s.bar)) out.push_back(s.bar);
    return out;
  }
};

TEST_F(LoadingTest, FromAPausedGameTheGarageArrivesHalfASecondAfterTheBarIsFull) {
  Begin();
  engine_->SetTimeScale(0);
  LoadingScreenManager::LoadScene(*engine_, 2);
  EXPECT_EQ(engine_->time().timeScale(), 1);
  EXPECT_EQ(engine_->scenes().priority(), LoadPriority::High);
  EXPECT_EQ(LoadingScreenManager::sceneToLoad, 2);

  auto seen = HandOver("Garage");
  ASSERT_EQ(seen.back().active, "Garage");
  EXPECT_EQ(seen.front().active, "Loading");
  // The last step of the load and completion fall in one frame.
  EXPECT_THAT(DistinctBars(seen), ::testing::ElementsAre(0.0f, 0.45f, 1.0f));
  // The bar is full at completion; the garage comes after both quarter-second waits, never
  // while the bar is still moving.
  auto full = std::find_if(seen.begin(), seen.end(), [](auto& s) { return s.bar == 1; });
  ASSERT_NE(full, seen.end());
  for (auto it = seen.begin(); it != full; ++it) EXPECT_EQ(it->active, "Loading");
  auto arrived =
      std::find_if(seen.begin(), seen.end(), [](auto& s) { return s.active == "Garage"; });
  const double wait = arrived->time - full->time;
  EXPECT_GE(wait, 0.5 + kDt - 1e-6);
  EXPECT_LE(wait, 0.5 + 3 * kDt + 1e-6);
  EXPECT_EQ(engine_->scenes().priority(), LoadPriority::Normal);  // the loading scene's own

  // The overlay is shown and opaque at first, fades out over a quarter second of real time,
  // and is opaque again when the garage replaces the loading scene.
  auto shown = std::find_if(seen.begin(), seen.end(), [](auto& s) { return s.overlay >= 0; });
  ASSERT_NE(shown, seen.end());
  EXPECT_EQ(shown->overlay, 1);
  EXPECT_EQ(shown->text, "loading");
  auto clear = std::find_if(seen.begin(), seen.end(), [](auto& s) { return s.overlay == 0; });
  ASSERT_NE(clear, seen.end());
  EXPECT_NEAR(clear->time - shown->time, 0.25 + kDt, kDt / 2);
  EXPECT_EQ((arrived - 1)->overlay, 1);
}

TEST_F(LoadingTest, TheDrivingSceneGetsSeventyPercentOfTheBar) {
  Begin();
  LoadingScreenManager::LoadScene(*engine_, 3);
  auto seen = HandOver("City");
  ASSERT_EQ(seen.back().active, "City");
  bool sawHalf = false;
  float last = -1;
  for (auto& s : seen) {
    if (s.bar < 0) continue;
    EXPECT_LE(s.bar, 0.7f + 1e-6f);
    // Each change follows the load: 70 % of its progress, until completion shows 0.7.
    if (s.bar != last && s.bar != 0 && s.bar != 0.7f) {
      EXPECT_FLOAT_EQ(s.bar, s.progress * 0.7f) << s.time;
    }
    if (std::abs(s.progress - 0.5f) < 1e-6f) {
      sawHalf = true;
      EXPECT_NEAR(s.bar, 0.35f, 1e-6f);
    }
    last = s.bar;
  }
  EXPECT_TRUE(sawHalf);
  EXPECT_GT(DistinctBars(seen).size(), 4u);
  EXPECT_EQ(DistinctBars(seen).back(), 0.7f);
}

TEST_F(LoadingTest, AnAdditiveHandOverUnloadsTheLoadingScene) {
  Begin(/*additive=*/true);
  LoadingScreenManager::LoadScene(*engine_, 2);
  auto seen = HandOver("Garage");
  EXPECT_EQ(seen.back().active, "Garage");
  EXPECT_EQ(engine_->scenes().Find("Loading"), nullptr);
  EXPECT_EQ(engine_->loadedScenes().size(), 1u);
  // Its own listener hears while it loads and is off from completion on, beside the target's.
  for (auto& s : seen) {
    if (s.bar < 0) continue;
    EXPECT_EQ(s.listening, s.bar < 1) << s.time;
  }
}

TEST_F(LoadingTest, ASceneThatCannotBeLoadedKeepsTheLoadingScreen) {
  for (bool additive : {false, true}) {
    SCOPED_TRACE(additive ? "additive" : "single");
    fs::remove_all(dir_ / "content");
    Begin(additive);
    fs::remove(dir_ / "content" / "Scenes" / "City.json");
    LoadingScreenManager::LoadScene(*engine_, 3);
    auto seen = HandOver("City", 3);
    EXPECT_EQ(seen.back().active, "Loading");
    EXPECT_EQ(seen.back().text, "loading failed");
    EXPECT_TRUE(engine_->log().Contains("loading screen: scene \"City\" could not be loaded"));
  }
}

TEST_F(LoadingTest, OpenedWithoutARequestItStaysIdle) {
  Begin();
  engine_->scenes().LoadNow("Loading");
  engine_->Run(3, kDt);
  auto* m = engine_->FindComponent<LoadingScreenManager>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->operation, nullptr);
  EXPECT_EQ(engine_->scenes().active()->name(), "Loading");
}

TEST_F(LoadingTest, ABuildIndexWithNoSceneIsRefused) {
  Begin();
  engine_->SetTimeScale(0);
  LoadingScreenManager::LoadScene(*engine_, 9);
  engine_->Run(1, kDt);
  EXPECT_EQ(LoadingScreenManager::sceneToLoad, -1);
  EXPECT_EQ(engine_->time().timeScale(), 0);
  EXPECT_EQ(engine_->scenes().active()->name(), "Garage");
  EXPECT_THAT(Errors(), ::testing::ElementsAre("LoadScene: no scene at build index 9"));
}

}  // namespace
}  // namespace vx::test
