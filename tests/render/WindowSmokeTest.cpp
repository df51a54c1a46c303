// The game in a real window under Xvfb (or the display the run was given): boot, loading and
// the garage as the player sees them. Every frame is drawn, presented and swapped like in
// play; the checks sample pixels in regions found from the scene's own layout and cameras,
// never against stored pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "TestDisplay.h"
#include "app/common/GameApp.h"
#include "core/LoadingScreenManager.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "render/FrontEnd.h"
#include "render/Renderer.h"

namespace vx::test {
namespace {

constexpr int kW = 960, kH = 540;

struct PixelBox {
  int x0, y0, x1, y1;  // row 0 at the top
};

class WindowSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why = TestDisplay::Ensure();
    if (!why.empty()) GTEST_SKIP() << why;
    data_ = std::filesystem::temp_directory_path() / ("vx-smoke-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    AppOptions o;
    o.dataDir = data_.string();
    o.contentDir = VX_CONTENT_DIR;
    o.networkTime = false;
    app_ = std::make_unique<GameApp>(o);
    FrontEndOptions fo;
    fo.window.width = kW;
    fo.window.height = kH;
    fo.window.resizable = false;
    fo.window.vsync = false;
    fo.audio = false;
    fo.window.hidden = !TestDisplay::hasServer();
    std::string error;
    front_ = FrontEnd::Open(fo, engine(), error);
    ASSERT_TRUE(front_) << error;
    ASSERT_TRUE(app_->Start());
    RecordProperty("display", TestDisplay::description());
  }
  void TearDown() override {
    front_.reset();
    app_.reset();
    if (!data_.empty()) std::filesystem::remove_all(data_);
  }

  Engine& engine() { return app_->engine(); }
  std::string ActiveScene() {
    Scene* s = engine().scenes().active();
    return s ? s->name() : "";
  }
  // One frame as the window plays it, at a fixed step.
  void Frame() {
    ASSERT_TRUE(front_->PollEvents(engine()));
    front_->BeginFrame(engine());
    app_->Frame(1.0f / 60);
    front_->EndFrame(engine());
  }
  // Frames until `done` holds, at most `seconds` of game time. False when time ran out.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    double until = engine().time().realTimeSinceLaunch() + seconds;
    while (!done()) {
      if (engine().time().realTimeSinceLaunch() > until) return false;
      Frame();
      if (HasFatalFailure()) return false;
    }
    return true;
  }
  // The pixels of an interface object's rectangle on the frame.
  PixelBox BoxOf(const SceneObject& o) {
    auto& ui = UiSystem::Of(engine());
    auto r = ui.RectOf(o);
    EXPECT_TRUE(r.has_value()) << o.name() << " is not on a canvas";
    if (!r) return {0, 0, 0, 0};
    float s = ui.pixelsPerUnit();
    return {static_cast<int>(r->x * s), kH - static_cast<int>((r->y + r->height) * s),
            static_cast<int>((r->x + r->width) * s), kH - static_cast<int>(r->y * s)};
  }
  template <class T>
  T* Find(const std::function<bool(T&)>& pick) {
    for (T* t : engine().FindComponents<T>())
      if (pick(*t)) return t;
    return nullptr;
  }

  std::filesystem::path data_;
  std::unique_ptr<GameApp> app_;
  std::unique_ptr<FrontEnd> front_;
};

// How close a pixel is to a colour: the largest channel difference.
int Distance(Rgba p, Color c) {
  auto d = [](std::uint8_t v, float f) {
    return std::abs(static_cast<int>(v) - static_cast<int>(f * 255 + 0.5f));
  };
  return std::max({d(p.r, c.r), d(p.g, c.g), d(p.b, c.b)});
}

int CountNear(const Bitmap& f, PixelBox b, Color c, int tolerance) {
  int n = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) n += Distance(f.at(x, y), c) <= tolerance;
  return n;
}

TEST_F(WindowSmokeTest, BootLoadingAndGarageAreDrawn) {
  // --- The splash: its title in its colour over the background, inside the title's box. ---
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() == "Boot"; }, 2));
  RunUntil([] { return false; }, 1.0);
  ASSERT_EQ(ActiveScene(), "Boot");
  Text* title = Find<Text>([](Text& t) { return t.text.find("VX Drive") != std::string::npos; });
  ASSERT_NE(title, nullptr) << "the splash has no title";
  Bitmap splash = front_->Capture();
  PixelBox tb = BoxOf(title->object());
  int inTitle = CountNear(splash, tb, title->color, 24);
  EXPECT_GT(inTitle, 300) << "the title's letters are not drawn in its colour";
  // Nowhere outside the title's box shows the title's colour.
  EXPECT_EQ(CountNear(splash, {0, 0, kW, tb.y0 - 4}, title->color, 24), 0);
  EXPECT_EQ(CountNear(splash, {0, tb.y1 + 4, kW, kH}, title->color, 24), 0);

  // --- Loading: the bar's drawn width follows its fill amount and grows. ---
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() == "Loading"; }, 5));
  auto* manager = engine().FindComponent<LoadingScreenManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(manager->progressBar, nullptr);
  Image* bar = manager->progressBar;
  // The bar is orange and its track grey-blue: a bar pixel has far more red than blue, even
  // under the fading overlay.
  auto barWidth = [&](const Bitmap& f) {
    PixelBox b = BoxOf(bar->object());
    int row = (b.y0 + b.y1) / 2, n = 0;
    for (int x = b.x0; x < b.x1; ++x) {
      Rgba p = f.at(x, row);
      n += p.r > p.b + 40;
    }
    return std::pair{n, b.x1 - b.x0};
  };
  std::vector<std::pair<float, int>> seen;  // fill amount, drawn pixels
  int full = 0;
  RunUntil(
      [&] {
        if (ActiveScene() != "Loading") return true;
        auto [n, width] = barWidth(front_->Capture());
        full = width;
        seen.push_back({bar->fillAmount(), n});
        return false;
      },
      10);
  ASSERT_GT(full, 100);
  ASSERT_GE(seen.size(), 2u);
  bool grew = false;
  for (size_t i = 1; i < seen.size(); ++i) grew = grew || seen[i].second > seen[i - 1].second + 10;
  EXPECT_TRUE(grew) << "the bar never grew on screen";
  // Where the bar was drawn at all, its length matches its fill (the overlay may hide it while
  // it fades in or out, never make it longer).
  for (auto [fill, n] : seen) EXPECT_LE(n, fill * static_cast<float>(full) + 3) << fill;
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](auto& s) {
    return s.first > 0.5f && std::abs(static_cast<float>(s.second) - s.first * full) < 4;
  })) << "the bar was never seen at its fill's length";

  // --- The garage. ---
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() == "Garage"; }, 10));
  RunUntil([] { return false; }, 1.0);
  Bitmap garage = front_->Capture();
  EXPECT_FALSE(garage.empty());
  EXPECT_EQ(Renderer::TakeGlError(), "");
}

}  // namespace
}  // namespace vx::test
