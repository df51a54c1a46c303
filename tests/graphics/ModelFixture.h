/*
 * Gives each test its own engine, whose content and data live under one temporary folder. A test
 * writes files with Write, WriteBytes or LoadScene, loads them through the engine, and reads what
 * went wrong from Errors. Time moves only when a test calls Frame or Frames.
 */
#pragma once
// A headless engine over a scratch content folder, shared by the tests of the engine's models
// (render, interface, animation, audio, input, quality and application services).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "tests/support/TestSupport.h"

namespace vx::test {

class ModelTest : public ::testing::Test {
 protected:
  ModelTest() {
    root_ = test::FreshTempDir("vx-model-test");
    std::filesystem::create_directories(root_ / "Resources");
    std::filesystem::create_directories(root_ / "Scenes");
    engine_ = std::make_unique<Engine>(EngineOptions{root_, root_ / "data", nullptr});
  }
  // The engine goes first, so nothing of it is still using the folder when the folder is deleted.
  ~ModelTest() override {
    engine_.reset();
    std::filesystem::remove_all(root_);
  }
  // Missing parent folders are made on the way, and binary mode keeps line ends as given. The
  // stream is a temporary, so the file is closed and complete when this returns.
  void Write(const std::string& rel, const std::string& text) {
    auto p = root_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  void WriteBytes(const std::string& rel, const std::vector<unsigned char>& bytes) {
    auto p = root_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // Writes Scenes/<name>.json with the given objects and loads it now.
  Scene* LoadScene(const std::string& name, const std::string& objects) {
    // The objects text goes in unescaped, so it must be a JSON array itself.
    Write("Scenes/" + name + ".json", R"({"type": "Scene", "objects": )" + objects + "}");
    return engine_->scenes().LoadNow(name);
  }
  // Returns copies of the error texts in log order, so the list stays valid after the log is
  // cleared.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (auto& l : engine_->log().lines())
      if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
  }
  void Frame(float dt = 0.02f) { engine_->Step(dt); }
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) engine_->Step(dt);
  }
  Engine& engine() { return *engine_; }

  std::filesystem::path root_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace vx::test
