/*
 * Gives each test a temporary folder and an engine that is stepped by hand, with helpers to attach
 * components, write settings, decode the save and collect logged errors. Start has to run before
 * the helpers that use the engine. The data folder belongs to the test, not to the engine, so a
 * second Start sees the files the first run left.
 */
#pragma once
// A headless run of the game over the real content and a scratch data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "engine/core/Engine.h"
#include "platform/nrbf/Decoder.h"
#include "tests/support/TestSupport.h"

namespace vx::test {

namespace fs = std::filesystem;

class GameFixture : public ::testing::Test {
 protected:
  GameFixture() {
    dir_ = test::FreshTempDir("vx-boot");
    fs::create_directories(dir_ / "data");
  }
  ~GameFixture() override {
    // Members are destroyed only after this body, so without the reset the folder would be deleted
    // under a live engine.
    engine_.reset();
    fs::remove_all(dir_);
  }
  Engine& Start(const fs::path& content = VX_CONTENT_DIR) {
    // Without this, the new engine would be built while the old one still existed over the same
    // data folder.
    engine_.reset();
    engine_ = std::make_unique<Engine>(EngineOptions{content, dataDir(), nullptr});
    RegisterGameTypes(*engine_);
    return *engine_;
  }
  // A component set up before it goes live, so its creation call sees the set-up.
  template <class T>
  T& Attach(SceneObject& o, std::unique_ptr<T> c = std::make_unique<T>()) {
    return static_cast<T&>(o.Add(std::move(c), Component::CallsOf<T>()));
  }
  void WriteSettings(const std::string& json) {
    std::ofstream(dataDir() / "settings.json") << json;
  }
  fs::path dataDir() const { return dir_ / "data"; }
  fs::path SaveFile() const { return dataDir() / "brq5m2w.dat"; }
  nrbf::DecodeResult ReadSave() const {
    std::ifstream in(SaveFile(), std::ios::binary);
    // A missing save yields no bytes, so Decode is handed an empty vector.
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    return nrbf::Decode(bytes);
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (auto& l : engine_->log().lines())
      if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
  }
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine_->Step(dt);
  }

  fs::path dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace vx::test
