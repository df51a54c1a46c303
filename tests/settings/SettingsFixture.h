#pragma once
// A headless engine over the real content with a scratch data folder and a profile store, for
// the settings screen, the click sounds and the music players. No browser ever opens: the
// application's launcher records the addresses instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/DataFactoryManager.h"
#include "core/GameTypes.h"
#include "engine/app/Application.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "platform/nrbf/Decoder.h"
#include "tests/support/TestSupport.h"

namespace vx::test {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() {
    dir_ = test::FreshTempDir("vx-settings");
    fs::create_directories(dir_);
  }
  ~SettingsTest() override {
    engine_.reset();
    fs::remove_all(dir_);
  }

  // A fresh run with a profile store set up by `profile` before it goes live.
  Engine& NewRun(const std::function<void(DataFactoryManager&)>& profile = {}) {
    engine_.reset();
    engine_ = std::make_unique<Engine>(EngineOptions{VX_CONTENT_DIR, dir_, nullptr});
    RegisterGameTypes(*engine_);
    Application::Of(*engine_).SetLauncher(
        [this](const std::vector<std::string>& argv, std::string&) {
          opened_.push_back(argv.back());
          return true;
        });
    auto store = std::make_unique<DataFactoryManager>();
    store->dataLoaded = true;
    if (profile) profile(*store);
    Attach(engine_->CreateObject("Profile"), std::move(store));
    return *engine_;
  }
  DataFactoryManager& data() { return *DataFactoryManager::data; }

  template <class T>
  T& Attach(SceneObject& o, std::unique_ptr<T> c = std::make_unique<T>()) {
    return static_cast<T&>(o.Add(std::move(c), Component::CallsOf<T>()));
  }
  SceneObject& Copy(const std::string& templatePath, SceneObject* parent = nullptr) {
    auto t = engine_->resources().Load<Template>(templatePath);
    EXPECT_TRUE(t) << templatePath;
    return *engine_->Copy(*t, parent);
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->Step(1.0f / 60);
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& l : engine_->log().lines())
      if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
  }
  nrbf::BankRecord SavedProfile() const {
    std::ifstream in(dir_ / "brq5m2w.dat", std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    auto r = nrbf::Decode(bytes);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    return r.ok() ? r.record() : nrbf::BankRecord{};
  }
  void WriteDataSettings(const std::string& json) { std::ofstream(dir_ / "settings.json") << json; }

  fs::path dir_;
  std::unique_ptr<Engine> engine_;
  std::vector<std::string> opened_;
};

}  // namespace vx::test
