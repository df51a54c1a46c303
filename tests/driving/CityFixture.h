#pragma once
// The driving scene's own part (tools/citygen/parts/Driving.json) as a scene of its own, headless,
// over a scratch content folder that borrows the real resources and the boot, loading and garage
// scenes. In place of the generated city: a flat ground, the spawn point, and three small area
// scenes under the real areas' names. The persistent game state comes as the boot scene makes
// it, with a car chosen as the garage chooses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/DataFactoryManager.h"
#include "core/GameTypes.h"
#include "core/MessengerControl.h"
#include "core/VX_Cars.h"
#include "core/WorldManager.h"
#include "driving/VX_GameManager.h"
#include "engine/content/Json.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "tests/support/TestSupport.h"

namespace vx::test {

namespace fs = std::filesystem;

class CityFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60;
  static constexpr const char* kAreas[] = {"06-Palm Spring City", "04-Sea Pearl Town",
                                           "05-Airport"};

  CityFixture() {
    fs::create_directories(content() / "Scenes");
    fs::create_directories(dir_ / "data");
    fs::create_directory_symlink(fs::path(VX_CONTENT_DIR) / "Resources", content() / "Resources");
    for (const char* s : {"Boot", "Loading", "Garage"})
      fs::create_symlink(fs::path(VX_CONTENT_DIR) / "Scenes" / (std::string(s) + ".json"),
                         content() / "Scenes" / (std::string(s) + ".json"));
    Write("Scenes/build.json", R"({"scenes": ["Boot", "Loading", "Garage", "City"]})");
    for (const char* a : kAreas)
      Write(std::string("Scenes/") + a + ".json",
            std::string(R"({"type": "Scene", "objects": [{"name": ")") + a + R"("}]})");
    WriteCity();
  }
  ~CityFixture() override {
    catalogue_.reset();
    engine_.reset();
  }

  // The part with the stand-ins for the generated city; `edit` may change GAME's controller.
  void WriteCity(const std::function<void(Json&)>& edit = {}) {
    std::ifstream in(fs::path(VX_SOURCE_DIR) / "tools/citygen/parts/Driving.json");
    Json scene = Json::parse(in);
    Json& objects = scene["objects"];
    objects.insert(objects.begin(), Json::parse(R"({"name": "Ground", "position": [0, -0.5, 0],
      "scale": [400, 1, 400], "components": [{"type": "BoxCollider"}]})"));
    objects.insert(objects.begin(), Json::parse(R"({"name": "Landmarks", "children": [
      {"name": "Spawn", "id": "SpawnPoint", "position": [10, 0.3, 20], "rotation": [0, 90, 0]}]})"));
    for (Json& o : objects)
      if (o["name"] == "GAME" && edit)
        for (Json& c : o["components"])
          if (c["type"] == "VX_GameManager") edit(c);
    Write("Scenes/City.json", scene.dump(1));
  }
  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(content() / relative) << text;
  }

  // A fresh engine with the persistent state, a profile whose every car is owned, and car
  // `car` of the catalogue chosen.
  Engine& Boot(int car = 0) {
    catalogue_.reset();
    engine_.reset();
    engine_ = std::make_unique<Engine>(EngineOptions{content(), dir_ / "data", nullptr});
    RegisterGameTypes(*engine_);
    EXPECT_TRUE(engine_->scenes().LoadBuildList());
    auto state = engine_->resources().Load<Template>("Persistent/GameState");
    EXPECT_NE(state, nullptr);
    if (state) engine_->Copy(*state);
    // No time client runs here: the periodic re-check would fail and freeze the game, so it is
    // put far off where a test does not ask for it.
    world().serverTimeSuccess = true;
    world().internetCheckDelay = 1e6f;
    catalogue_ = engine_->resources().Load<VX_Cars>("VX_Assets/VX_Cars");
    DataFactoryManager& d = data();
    for (const auto& e : catalogue_->cars) d.cars.emplace_back(e);
    for (auto& rec : d.cars) rec.unlocked = true;
    d.selectedCarIndex = car;
    d.dataLoaded = true;
    MessengerControl::messenger->selectedCar =
        catalogue_->cars.at(static_cast<std::size_t>(car)).car;
    return *engine_;
  }
  // Opens the driving scene as the loading screen hands it over (after a first frame).
  VX_GameManager& OpenCity() {
    if (!engine_) Boot();
    engine_->scenes().LoadNow("City");
    VX_GameManager* g = Game();
    EXPECT_NE(g, nullptr);
    return *g;
  }

  VX_GameManager* Game() const {
    SceneObject* o = engine_->Find(VX_GameManager::kObjectName);
    return o ? o->Get<VX_GameManager>() : nullptr;
  }
  DataFactoryManager& data() const { return *DataFactoryManager::data; }
  WorldManager& world() const { return *WorldManager::world; }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Step(kDt);
  }
  void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5)); }
  // Frames until `done`, at most `limit` seconds of frames; the frames taken.
  int FramesUntil(const std::function<bool()>& done, double limit = 10) {
    int n = 0;
    while (!done() && n < limit / kDt) {
      engine_->Step(kDt);
      ++n;
    }
    return n;
  }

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
  std::string TextOf(const Text* t) const { return t ? t->text : "<no text>"; }
  std::vector<std::string> Errors() const { return test::ErrorLines(engine_->log()); }

  fs::path content() const { return dir_ / "content"; }

  test::ScratchDir scratch_{"vx-city"};
  fs::path dir_ = scratch_.path();
  std::unique_ptr<Engine> engine_;
  std::shared_ptr<VX_Cars> catalogue_;
};

}  // namespace vx::test
