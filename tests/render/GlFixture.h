#pragma once
// A hidden window with the renderer, and an engine to fill with a scene, for tests that look at
// drawn pixels. Skips when no display for OpenGL 3.3 can be had.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "TestDisplay.h"
#include "core/GameTypes.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "render/Bitmap.h"
#include "render/Renderer.h"
#include "render/Window.h"
#include "tests/support/TestSupport.h"

namespace vx::test {

class GlTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160, kHeight = 90;

  void SetUp() override {
    std::string why = TestDisplay::Ensure();
    if (!why.empty()) GTEST_SKIP() << why;
    WindowOptions o;
    o.hidden = true;
    o.width = kWidth;
    o.height = kHeight;
    std::string error;
    window_ = Window::Open(o, error);
    ASSERT_TRUE(window_) << error;
    renderer_ = std::make_unique<Renderer>();
    ASSERT_TRUE(renderer_->Init(error)) << error;
    ASSERT_EQ(Renderer::TakeGlError(), "") << "setting up raised an OpenGL error";
    root_ = test::FreshTempDir("vx-render-test");
    std::filesystem::create_directories(root_ / "Resources");
    std::filesystem::create_directories(root_ / "Scenes");
    engine_ = std::make_unique<Engine>(EngineOptions{root_, root_ / "data", nullptr});
  }

  // Swaps the scratch engine for one over the shipped content with the game's types, for tests
  // that draw the real cars.
  void UseShippedContent() {
    engine_ = std::make_unique<Engine>(EngineOptions{VX_CONTENT_DIR, root_ / "data", nullptr});
    RegisterGameTypes(*engine_);
  }

  void TearDown() override {
    engine_.reset();
    renderer_.reset();
    window_.reset();
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }

  // VX_RENDER_DUMP=<folder> keeps every drawn frame as a PNG, for looking at a failure.
  Bitmap Draw(const RenderQuality& q = {}) { return DrawAt(kWidth, kHeight, q); }
  // A frame of another size; the engine is told the screen's size first, as the window does.
  Bitmap DrawAt(int width, int height, const RenderQuality& q = {}) {
    Application::Of(*engine_).SetScreenSize(width, height);
    renderer_->Draw(*engine_, width, height, q);
    Bitmap frame = renderer_->ReadFrame();
    EXPECT_EQ(Renderer::TakeGlError(), "") << "the frame raised an OpenGL error";
    if (const char* dump = std::getenv("VX_RENDER_DUMP")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string error;
      WritePng(std::string(dump) + "/" + info->test_suite_name() + "." + info->name() + "-" +
                   std::to_string(frames_++) + ".png",
               frame, error);
    }
    return frame;
  }

  Engine& engine() { return *engine_; }

  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Engine> engine_;
  std::filesystem::path root_;
  int frames_ = 0;
};

}  // namespace vx::test
