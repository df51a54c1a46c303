// The driving scene's creation, its start, the start sequence with the car spawn, and the
// per-frame work.
#include <array>

#include "core/DataFactoryManager.h"
#include "core/MessengerControl.h"
#include "core/NetworkTime.h"
#include "core/WorldManager.h"
#include "customisation/VehicleCustomizer.h"
#include "driving/VX_GameManager.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCatalog.h"
#include "settings/SettingsUIManager.h"

namespace vx {

namespace {
// Loaded additively, in this order, behind the loading overlay.
constexpr std::array<const char*, 3> kAreaScenes{"06-Palm Spring City", "04-Sea Pearl Town",
                                                 "05-Airport"};
// The bar stands here while the areas load; each area adds a tenth of its own progress.
constexpr float kAreaBarStart = 0.7f;
constexpr float kFirstDriveWait = 3;
constexpr float kLaterDriveWait = 1;
// The chase camera starts turned this far round the car, and swings in behind it.
constexpr float kIntroCameraTurn = 311;

// Seconds of playTime between two time server checks; 5 stands in when there is no WorldManager.
float InternetCheckDelay() {
  return WorldManager::world ? WorldManager::world->internetCheckDelay : 5;
}
}  // namespace

// Starts the area loads that StartDelay later waits for. Without dynamicAreaLoading,
// areaOperations gets nothing here and the overlay is not raised.
void VX_GameManager::OnCreated() {
  if (!dynamicAreaLoading) return;
  // The dark image is made opaque with its component disabled, so it stays that way until
  // StartDelay enables the component again.
  if (dark) {
    dark->SetEnabled(false);
    if (auto* image = dark->object().Get<Image>()) image->SetAlpha(1);
  }
  if (loadingVisual) loadingVisual->Show();
  if (progressBar) progressBar->SetFillAmount(kAreaBarStart);
  for (const char* area : kAreaScenes)
    areaOperations.push_back(engine().scenes().LoadAsync(area, LoadMode::Additive));
}

void VX_GameManager::OnFirstFrame() {
  settingsUI = Get<SettingsUIManager>();
  // The city comes with its lamp stands only: the lamps are made once, hidden, for the night.
  bool lampsMade = false;
  // One group with instances is enough to count the lamps as made, which keeps a second set from
  // being built over the first.
  for (const CityLights& group : cityLights) lampsMade = lampsMade || !group.lightInstances.empty();
  if (!lampsMade) SetupNightElements();
  StartTask(StartDelay());
  // The camera is the first child of the chase camera's pivot. It has to be found before
  // RefreshCameraView, which does nothing while mainCam is null.
  if (carCamera && carCamera->pivot) {
    if (SceneObject* camera = carCamera->pivot->child(0)) mainCam = camera->Get<Camera>();
  }
  RefreshCameraView();
  // The two deadlines run on different clocks: the advert's is compared with roamingTime, the
  // connection check's with playTime.
  nextGoldAdTime = goldAdRechargeDelay;
  nextInternetCheckTime = InternetCheckDelay();
  // More saved completion flags than cameras in the scene's list means that a camera was left out
  // of the list. It is logged and the drive goes on.
  if (DataFactoryManager::data &&
      DataFactoryManager::data->speedCameraComplete.size() > allSpeedCams.size())
    log().Error("Speed Cam not included into VX_GameManager");
}

// A null operation counts as done, and so does an empty list, so a scene without additive areas
// passes straight through.
bool VX_GameManager::DoneAreaLoading() const {
  for (const auto& op : areaOperations)
    if (op && !op->isDone()) return false;
  return true;
}

// The start sequence: wait for the areas, make the car, set the HUD to roaming, wait a little
// longer, then turn the camera and lift the overlay. The car is made after the loads so that it
// does not appear in a half-loaded city.
Task VX_GameManager::StartDelay() {
  while (!DoneAreaLoading()) {
    // The sum starts afresh on every pass, because progress() gives a running value and not an
    // increase. With the three areas half loaded the bar stands at 0.7 + 3 * 0.05 = 0.85.
    float fill = kAreaBarStart;
    for (std::size_t i = 0; i < areaOperations.size() && i < kAreaScenes.size(); ++i)
      if (areaOperations[i]) fill += areaOperations[i]->progress() / 10;
    if (progressBar) progressBar->SetFillAmount(fill);
    co_await NextFrame();
  }
  if (progressBar) progressBar->SetFillAmount(1);
  CreateCar();
  Reset();

  WorldManager* world = WorldManager::world;
  // playedFirst is read here and set further down, so the first drive waits 3 seconds and later
  // ones 1.
  co_await Seconds(world && world->playedFirst ? kLaterDriveWait : kFirstDriveWait);

  if (carCamera && currentCar) {
    Transform& rig = carCamera->transform();
    const Vec3 e = rig.localEulerAngles();
    // Only the turn about the vertical axis changes; the rig keeps its tilt and roll. A car
    // heading of 90 gives 401, the same direction as 41.
    rig.SetLocalEulerAngles(
        {e.x, currentCar->transform().localEulerAngles().y + kIntroCameraTurn, e.z});
  }
  if (dark) dark->SetEnabled(true);
  if (world) world->playedFirst = true;
  if (loadingVisual) loadingVisual->Hide();
  if (musicSource && DataFactoryManager::data && DataFactoryManager::data->musicFlag)
    musicSource->Play();
  // Set after the car, the camera and the overlay are dealt with. It is also set when CreateCar
  // found no car to make.
  cityReady_ = true;
  log().Info("City ready");
  co_await NextFrame();
}

// Copies the chosen car to the spawn point, hands it to the camera, fits the profile's wheels and
// starts the engine. Two early returns leave state that other methods must allow for: without a
// chosen car nothing is set, and without a VehicleController currentCar is set but
// currentCarController is null.
void VX_GameManager::CreateCar() {
  const std::shared_ptr<Template> car =
      MessengerControl::messenger ? MessengerControl::messenger->selectedCar : nullptr;
  if (!car) {
    log().Error("driving: no car was chosen in the garage; there is nothing to drive");
    return;
  }
  // Without a spawn point the car is placed at the world's origin.
  const Vec3 at = spawnPoint ? spawnPoint->position() : Vec3{};
  const Quat facing = spawnPoint ? spawnPoint->rotation() : Quat{};
  currentCar = engine().Copy(*car, at, facing);
  currentCar->SetName(kCarName);
  if (carCamera) carCamera->playerCar = currentCar;
  currentCarController = currentCar->Get<VehicleController>();
  if (!currentCarController) {
    log().Error("driving: the chosen car \"" + car->resourcePath() + "\" has no VehicleController");
    return;
  }

  DataFactoryManager* data = DataFactoryManager::data;
  const int carIndex = data ? data->selectedCarIndex : 0;
  // The index comes from the profile, so it is checked against the car list before use. When it
  // does not fit, the wheels are left alone and the rest of the set-up still runs.
  if (data && carIndex >= 0 && carIndex < static_cast<int>(data->cars.size())) {
    const DataCars& record = data->cars[static_cast<std::size_t>(carIndex)];
    auto wheels = WheelCatalog::Instance(engine());
    const int wheel = record.equipedWheelIndex;
    // The sign is tested before the cast, since -1 as a size_t would become a huge index.
    if (wheel >= 0 && wheel < static_cast<int>(wheels->wheels.size()))
      VehicleCustomizer::ChangeWheels(currentCarController,
                                      wheels->wheels[static_cast<std::size_t>(wheel)].wheel,
                                      record.equipedRimSizeIndex);
    else
      log().Error("driving: the profile's wheel " + std::to_string(wheel) +
                  " is not in the wheel catalogue; the car keeps its own wheels");
  }
  currentCarController->SetCarCamera(carCamera);
  currentCarController->StartEngine();
  PlayEngineStart();
  if (WorldManager::world) WorldManager::world->UpgradeCar(currentCarController, carIndex);
}

void VX_GameManager::PlayEngineStart() {
  if (engineStart) engineStart->Play();
}

void VX_GameManager::OnFrame() {
  const float dt = engine().time().deltaTime();
  playTime += dt;
  // The next check is counted from the current time and not from the missed deadline, so a long
  // frame does not cause a burst of checks. With a delay of 5, a check made at 5.02 sets the next
  // for 10.02.
  if (nextInternetCheckTime < playTime) {
    if (networkTime) networkTime->FindServerTime();
    nextInternetCheckTime = playTime + InternetCheckDelay();
  }
  // roamingTime stands still during a countdown or a mission, so the gold advert recharges through
  // roaming alone.
  if (missionOnProgress)
    MissionFrame();
  else if (!countDownOnProgress)
    roamingTime += dt;
  RefreshGoldAdButton();
}

}  // namespace vx
