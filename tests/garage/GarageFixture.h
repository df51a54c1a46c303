#pragma once
// The real garage scene, headless, over a scratch data folder: the persistent game state as the
// boot scene makes it, an optional profile written before the garage opens, and the garage
// loaded straight in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/DataFactoryManager.h"
#include "core/GameTypes.h"
#include "core/VX_Cars.h"
#include "core/WorldManager.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "garage/VX_MainMenuManager.h"
#include "platform/nrbf/Decoder.h"
#include "tests/support/LoopbackTime.h"
#include "tests/support/TestSupport.h"

namespace vx::test {

namespace fs = std::filesystem;

class GarageFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60;

  GarageFixture() { fs::create_directories(dataDir()); }
  ~GarageFixture() override {
    catalogue_.reset();  // its templates belong to the engine
    engine_.reset();
  }

  // A fresh engine with the game's types and the persistent state the boot scene makes.
  Engine& Boot() {
    catalogue_.reset();
    engine_.reset();
    engine_ = std::make_unique<Engine>(EngineOptions{VX_CONTENT_DIR, dataDir(), nullptr});
    RegisterGameTypes(*engine_);
    EXPECT_TRUE(engine_->scenes().LoadBuildList());
    auto state = engine_->resources().Load<Template>("Persistent/GameState");
    EXPECT_NE(state, nullptr);
    if (state) engine_->Copy(*state);
    // As if this run had its network time already: the garage asks for none on entry, and the
    // daily bonus is raised only where a test raises it. Runs without a time client fail each
    // periodic re-check, five seconds apart, and show the no-connection screen.
    if (WorldManager::world) WorldManager::world->serverTimeSuccess = true;
    return *engine_;
  }
  // Writes the profile the garage will load: every catalogue car's starting record, then `edit`.
  void Profile(const std::function<void(DataFactoryManager&)>& edit) {
    if (!engine_) Boot();
    DataFactoryManager& d = *DataFactoryManager::data;
    if (d.cars.empty())
      for (const auto& e : Catalogue().cars) d.cars.emplace_back(e);
    edit(d);
    d.Save();
  }
  // Opens the garage and waits until its showroom stands.
  VX_MainMenuManager& OpenGarage() {
    if (!engine_) Boot();
    engine_->scenes().LoadNow("Garage");
    Frames(10);
    auto* m = Menu();
    EXPECT_NE(m, nullptr);
    EXPECT_TRUE(m && m->showroomBuilt());
    return *m;
  }

  VX_MainMenuManager* Menu() const {
    SceneObject* o = engine_->Find(VX_MainMenuManager::kObjectName);
    return o ? o->Get<VX_MainMenuManager>() : nullptr;
  }
  // The car catalogue of the running engine.
  const VX_Cars& Catalogue() {
    if (!engine_) Boot();
    if (!catalogue_) catalogue_ = engine_->resources().Load<VX_Cars>("VX_Assets/VX_Cars");
    EXPECT_NE(catalogue_, nullptr);
    static const VX_Cars none;
    return catalogue_ ? *catalogue_ : none;
  }
  DataFactoryManager& data() const { return *DataFactoryManager::data; }
  WorldManager& world() const { return *WorldManager::world; }

  // Clicks the shown button at `path`, as the player (and the headless runner) does.
  void Press(const std::string& path) {
    SceneObject* o = engine_->Find(path);
    ASSERT_NE(o, nullptr) << path << " is not shown";
    ASSERT_TRUE(o->Call("Press")) << path << " is no button";
    Frames(1);
  }
  bool Shown(const std::string& path) const {
    SceneObject* o = engine_->Find(path);
    return o && o->IsShown();
  }
  std::string TextAt(const std::string& path) const {
    SceneObject* o = FindAny(path);
    Text* t = o ? o->Get<Text>() : nullptr;
    return t ? t->text : "<no text at " + path + ">";
  }
  // An object at a path, shown or not.
  SceneObject* FindAny(const std::string& path) const {
    auto slash = path.find('/');
    for (auto& scene : engine_->loadedScenes())
      for (auto& r : scene->roots())
        if (r->name() == path.substr(0, slash))
          return slash == std::string::npos ? r.get() : r->FindChild(path.substr(slash + 1));
    return nullptr;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      if (timeServer_) AwaitTimeAnswers(*engine_, *timeServer_);
      engine_->Step(kDt);
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5)); }

  fs::path dataDir() const { return dir_ / "data"; }
  fs::path SaveFile() const { return dataDir() / "brq5m2w.dat"; }
  // The save file as the project's own reader sees it.
  nrbf::BankRecord Saved() const { return test::ReadSaveFile(SaveFile()); }
  std::vector<std::string> Errors() const { return test::ErrorLines(engine_->log()); }

  test::ScratchDir scratch_{"vx-garage"};
  fs::path dir_ = scratch_.path();
  std::unique_ptr<Engine> engine_;
  std::shared_ptr<VX_Cars> catalogue_;
  // The loopback endpoint the engine's time client asks, when a test gives it one.
  const LoopbackTimeServer* timeServer_ = nullptr;
};

}  // namespace vx::test
