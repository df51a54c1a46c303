// Leaving the garage with the car on show, and the vehicle package's input switch.
#include "core/DataFactoryManager.h"
#include "core/LoadingScreenManager.h"
#include "core/MessengerControl.h"
#include "engine/core/Engine.h"
#include "garage/VX_MainMenuManager.h"
#include "platform/vehicle/VehicleSettings.h"

namespace vx {

namespace {
constexpr int kCityScene = 3;
}  // namespace

bool VX_MainMenuManager::SelectCarOnShow() {
  DataFactoryManager* data = DataFactoryManager::data;
  if (!data || viewSeries.empty()) return false;
  data->selectedCarIndex = currentCarIndex;
  data->Save();
  const VX_Cars::Cars* entry = CatalogueEntry(data->selectedCarIndex);
  if (MessengerControl::messenger)
    MessengerControl::messenger->selectedCar = entry ? entry->car : nullptr;
  else
    log().Error("garage: there is no messenger to carry the car to the next scene");
  return true;
}

void VX_MainMenuManager::PlayButtonFunc() {
  DataFactoryManager* data = DataFactoryManager::data;
  if (!data || !data->dataLoaded || !CarOnShowOwned()) return;
  if (SelectCarOnShow()) LoadingScreenManager::LoadScene(engine(), kCityScene);
}

void VX_MainMenuManager::AreaPlayButtonFunc(int areaSceneIndex) {
  // No ownership or load check here: a developer's way into any scene with the car on show.
  if (SelectCarOnShow()) LoadingScreenManager::LoadScene(engine(), areaSceneIndex);
}

void VX_MainMenuManager::ToggleController() {
  VehicleSettings* vs = GetVehicleSettings();
  if (!vs) return;
  if (vs->controllerType == ControllerType::Keyboard) {
    log().Info("Pressing");
    vs->controllerType = ControllerType::Mobile;
  } else if (vs->controllerType == ControllerType::Mobile) {
    vs->controllerType = ControllerType::Keyboard;
  }
}

}  // namespace vx
