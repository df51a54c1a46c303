#pragma once
// A player's run at the city's missions, through the headless runner's script actions on the
// real content. Long scripts run frame after frame as the runner runs them, so a run of many
// minutes of game time stays quick.
#include <functional>
#include <string>

#include "CityRun.h"
#include "core/DataFactoryManager.h"
#include "core/VX_Mission.h"
#include "driving/VX_GameManager.h"
#include "engine/content/Resources.h"

namespace vx::test {

class MissionRun : public CityRun {
 protected:
  VX_GameManager& Game() {
    return *engine().Find(VX_GameManager::kObjectName)->Get<VX_GameManager>();
  }
  // Every upgrade of the first free car at its maximum, as the garage would save it.
  void MaxTheFirstCar() {
    DataCars& car = DataFactoryManager::data->cars.at(0);
    for (int* level : {&car.engineLevel, &car.turboLevel, &car.suspensionLevel, &car.brakeLevel,
                       &car.wheelLevel})
      *level = 5;
    DataFactoryManager::data->Save();
  }
  // Plays `text` until every line has run, for at most `gameSeconds` of game time; `each`
  // runs after every frame. A failed line fails the test.
  void Play(const std::string& text, double gameSeconds, const std::function<void()>& each = {}) {
    std::string error;
    ASSERT_TRUE(app_->script().Parse(text, error)) << error;
    const int frames = static_cast<int>(gameSeconds / kDt);
    int i = 0;
    for (; i < frames && !app_->script().finished(); ++i) {
      Frame();
      if (each) each();
    }
    EXPECT_LT(i, frames) << "the script did not finish within " << gameSeconds << " s:\n" << text;
    EXPECT_EQ(app_->script().failedLines(), 0) << LastError();
  }
  bool Logged(const std::string& line) {
    for (const auto& l : engine().log().lines())
      if (l.text == line) return true;
    return false;
  }
  std::shared_ptr<VX_Mission> Asset(const std::string& folder, const std::string& file) {
    return engine().resources().Load<VX_Mission>(std::string("VX_Assets/Missions/") + folder + "/" +
                                                 file);
  }
};

}  // namespace vx::test
