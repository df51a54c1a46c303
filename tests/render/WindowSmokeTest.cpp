// The game in a real window under Xvfb (or the display the run was given): boot, loading and
// the garage as the player sees them. Every frame is drawn, presented and swapped like in
// play; the checks sample pixels in regions found from the scene's own layout and cameras,
// never against stored pictures.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "TestDisplay.h"
#include "app/common/GameApp.h"
#include "app/timeserver/LoopbackTimeServer.h"
#include "core/LoadingScreenManager.h"
#include "customisation/VX_CarMod.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "render/FrontEnd.h"
#include "render/Mat4.h"
#include "render/Renderer.h"
#include "tests/support/LoopbackTime.h"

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
    // The garage waits for the network clock; our loopback endpoint gives it one.
    LoopbackTimeServerOptions t;
    t.dataFolder = data_ / "endpoint";
    server_ = std::make_unique<LoopbackTimeServer>(t);
    AppOptions o;
    o.dataDir = (data_ / "data").string();
    o.contentDir = VX_CONTENT_DIR;
    o.timeArgs = PatientTimeArgs(*server_);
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
    server_.reset();
    if (!data_.empty()) std::filesystem::remove_all(data_);
  }

  Engine& engine() { return app_->engine(); }
  std::string ActiveScene() {
    Scene* s = engine().scenes().active();
    return s ? s->name() : "";
  }
  // One frame as the window plays it, at a fixed step, the time endpoint's answers awaited.
  void Frame() {
    ASSERT_TRUE(front_->PollEvents(engine()));
    AwaitTimeAnswers(engine(), *server_);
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
  // A left click at a frame pixel, as the window's mouse reports it.
  void Click(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = front_->window().windowId();
    SDL_PushEvent(&e);
    Frame();
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    Frame();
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
  // VX_RENDER_DUMP=<folder> keeps the checked frames as PNGs, for looking at a failure.
  static void Keep(const Bitmap& frame, const char* what) {
    const char* dump = std::getenv("VX_RENDER_DUMP");
    if (!dump) return;
    std::string error;
    WritePng(std::string(dump) + "/smoke-" + what + ".png", frame, error);
  }
  template <class T>
  T* Find(const std::function<bool(T&)>& pick) {
    for (T* t : engine().FindComponents<T>())
      if (pick(*t)) return t;
    return nullptr;
  }

  std::filesystem::path data_;
  std::unique_ptr<LoopbackTimeServer> server_;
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

// A pixel of the same hue as a colour, however lit: their directions in RGB nearly agree.
bool SameHue(Rgba p, Color c) {
  float pr = p.r, pg = p.g, pb = p.b;
  float pl = std::sqrt(pr * pr + pg * pg + pb * pb),
        cl = std::sqrt(c.r * c.r + c.g * c.g + c.b * c.b);
  if (pl < 40 || cl <= 0) return false;
  return (pr * c.r + pg * c.g + pb * c.b) / (pl * cl) > 0.97f;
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
  Keep(splash, "splash");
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

  // --- The garage: the car on show, lit, in its paint, on its wheels. ---
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() == "Garage"; }, 10));
  VX_CarMod* car = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (car = engine().FindComponent<VX_CarMod>()) != nullptr; }, 3))
      << "the garage shows no car";
  // Until the network clock answers, a notice covers the garage.
  auto notice = [&] {
    return Find<Text>([](Text& t) { return t.text == "no internet connection"; }) != nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return !notice(); }, 20)) << "the network clock never answered";
  // A first run's daily reward pops up over the car: the player collects it with a click,
  // which goes the whole way from the window's mouse events to the button.
  auto collect = [&] { return Find<Text>([](Text& t) { return t.plainText() == "COLLECT"; }); };
  RunUntil([&] { return collect() != nullptr; }, 3);
  if (Text* button = collect()) {
    PixelBox b = BoxOf(button->object());
    Click((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
    EXPECT_TRUE(RunUntil([&] { return collect() == nullptr; }, 5)) << "the reward stays up";
  }
  RunUntil([] { return false; }, 1.0);
  ASSERT_NE(car->carBody, nullptr);
  Camera* camera = Camera::Main(engine());
  ASSERT_NE(camera, nullptr);
  const Vec2 screen{static_cast<float>(kW), static_cast<float>(kH)};
  // The screen box of a renderer's mesh bounds, clamped to the frame.
  auto screenBox = [&](MeshRenderer& r) {
    Bounds b = r.mesh()->bounds();
    Mat4 world = WorldMatrix(r.transform());
    PixelBox box{kW, kH, 0, 0};
    for (int i = 0; i < 8; ++i) {
      Vec3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
      auto p = camera->WorldToScreenPoint(world.TransformPoint(corner), screen);
      if (!p) continue;
      int x = static_cast<int>(p->x), y = kH - 1 - static_cast<int>(p->y);
      box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
    }
    return PixelBox{std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, kW),
                    std::min(box.y1, kH)};
  };
  struct Paint {
    int count = 0, darkest = 255 * 3, brightest = 0;
  };
  auto paintIn = [&](const Bitmap& f, PixelBox b, Color c) {
    Paint p;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) {
        Rgba px = f.at(x, y);
        if (!SameHue(px, c)) continue;
        ++p.count;
        p.darkest = std::min(p.darkest, px.r + px.g + px.b);
        p.brightest = std::max(p.brightest, px.r + px.g + px.b);
      }
    return p;
  };
  PixelBox body = screenBox(*car->carBody);
  const int bodyArea = (body.x1 - body.x0) * (body.y1 - body.y0);
  ASSERT_GT(bodyArea, kW * kH / 20) << "the car is not in view";
  const Color paint = car->GetBodyColor();
  Bitmap garage = front_->Capture();
  Keep(garage, "garage");
  Paint painted = paintIn(garage, body, paint);
  EXPECT_GT(painted.count, bodyArea / 8) << "the body does not show its paint";
  // Lit: its faces catch different amounts of light.
  EXPECT_GT(painted.brightest - painted.darkest, 60) << "the body is flat, not lit";

  // New paint shows on the next frame, and the old one is gone.
  const Color blue(0.1f, 0.3f, 0.9f, 1);
  ASSERT_LT(paint.b, 0.6f) << "the test paints the car blue; pick another colour";
  car->AssignBodyColor(blue);
  Frame();
  Bitmap repainted = front_->Capture();
  Keep(repainted, "repainted");
  EXPECT_GT(paintIn(repainted, body, blue).count, bodyArea / 8);
  EXPECT_LT(paintIn(repainted, body, paint).count, painted.count / 10);
  car->AssignBodyColor(paint);

  // The wheels: where each wheel seen from the camera's side sits, dark tyre pixels.
  auto* controller = car->object().Get<VehicleController>();
  ASSERT_NE(controller, nullptr);
  int wheelsSeen = 0;
  for (Transform* w : {controller->frontLeftWheelTransform, controller->frontRightWheelTransform,
                       controller->rearLeftWheelTransform, controller->rearRightWheelTransform}) {
    ASSERT_NE(w, nullptr);
    auto* r = w->object().GetInChildren<MeshRenderer>();
    if (!r) continue;
    PixelBox wb = screenBox(*r);
    int dark = 0, all = 0;
    for (int y = wb.y0; y < wb.y1; ++y)
      for (int x = wb.x0; x < wb.x1; ++x) {
        Rgba px = garage.at(x, y);
        dark += px.r + px.g + px.b < 120;
        ++all;
      }
    if (all > 0 && dark > all / 6) ++wheelsSeen;
  }
  EXPECT_GE(wheelsSeen, 2) << "fewer than two wheels show their tyres";
  EXPECT_EQ(Renderer::TakeGlError(), "");
}

}  // namespace
}  // namespace vx::test
