// Speed cameras: the pass panel with its reward while the world stands almost still, the fail
// panel for three seconds, and the cameras a pass unlocks.
#include <cmath>
#include <string>

#include "core/DataFactoryManager.h"
#include "core/WorldManager.h"
#include "driving/MissionSupport.h"
#include "driving/VX_AreaMission.h"
#include "driving/VX_GameManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace vx {

using namespace mission;

namespace {

// Small but not zero: at this scale a second of game time takes 1000 real seconds. It stays in
// force until ContinueSpeedCamera sets the scale back to 1.
constexpr float kPassTimeScale = 0.001f;
constexpr float kFailPanelSeconds = 3;

// "<size=25>KMH</size> 124": the unit small, then the number.
std::string SpeedText(const std::string& number) { return "<size=25>KMH</size> " + number; }
// lround takes halves away from zero, so a speed of 122.5 reads 123, while Plain keeps a required
// 122.5 as it is.
std::string Rounded(float kmh) { return std::to_string(static_cast<long>(std::lround(kmh))); }
// A float as it prints by default: 120, 122.5.
std::string Plain(float v) {
  // %g prints at most six significant digits and drops trailing zeros, so 32 characters are ample
  // for a float.
  char b[32];
  std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
  return b;
}

void PauseAudio(Engine& e, bool paused) {
  if (auto* audio = e.system<AudioSystem>()) audio->SetListenerPaused(paused);
}

}  // namespace

// Swaps the chase camera for the additional one and the HUD for the pass panel, then slows time
// and pauses the audio. ContinueSpeedCamera undoes these steps. A call pays the reward each time,
// so a pass must lead to one call.
void VX_GameManager::SpeedCameraMission_Complete(const std::shared_ptr<VX_Mission>& mission) {
  if (!mission) return;
  const float s = currentCarController ? currentCarController->speed : 0;
  // The additional camera takes the car's pose and becomes its child, so it moves along with the
  // car.
  if (additionalCamera && currentCar) {
    const Transform& car = currentCar->transform();
    additionalCamera->transform().SetPositionAndRotation(car.position(), car.rotation());
    additionalCamera->transform().SetParent(&currentCar->transform());
  }
  if (carCamera) carCamera->object().Hide();
  if (additionalCamera) additionalCamera->Show();
  if (capSpeedCompText) capSpeedCompText->SetText(SpeedText(Rounded(s)));
  if (reqSpeedCompText) reqSpeedCompText->SetText(SpeedText(Plain(mission->minSpeed)));
  if (WorldManager::world)
    WorldManager::world->UpdatePriceText(mission->reward, speedCamRewardImage);
  OfferDoubling(doubleAdButtons, mission->reward);
  if (gameCanvas) gameCanvas->Hide();
  if (speedCameraCompleteCanvas) speedCameraCompleteCanvas->Show();
  engine().SetTimeScale(kPassTimeScale);
  PauseAudio(engine(), true);
  // Pay changes the totals in memory alone; the save straight after it is what keeps the reward in
  // the profile.
  Pay(mission->reward);
  if (DataFactoryManager::data) DataFactoryManager::data->Save();
  log().Info("Speed camera passed: " + std::to_string(mission->ID) + " " + Rounded(s));
}

void VX_GameManager::ContinueSpeedCamera() {
  engine().SetTimeScale(1);
  PauseAudio(engine(), false);
  if (carCamera) carCamera->object().Show();
  if (additionalCamera) additionalCamera->Hide();
  if (gameCanvas) gameCanvas->Show();
  if (speedCameraCompleteCanvas) speedCameraCompleteCanvas->Hide();
}

// A fail pays nothing and leaves time, audio and cameras alone. The texts are filled in before the
// task shows the panel.
void VX_GameManager::SpeedCameraMission_Fail(const std::shared_ptr<VX_Mission>& mission) {
  if (!mission) return;
  const float s = currentCarController ? currentCarController->speed : 0;
  if (capSpeedText) capSpeedText->SetText(SpeedText(Rounded(s)));
  if (reqSpeedText) reqSpeedText->SetText(SpeedText(Plain(mission->minSpeed)));
  StartTask(SpeedCameraMission_FailThread());
  log().Info("Speed camera failed: " + std::to_string(mission->ID) + " " + Rounded(s));
}

Task VX_GameManager::SpeedCameraMission_FailThread() {
  if (speedCameraCanvas) speedCameraCanvas->Show();
  co_await Seconds(kFailPanelSeconds);
  if (speedCameraCanvas) speedCameraCanvas->Hide();
}

void VX_GameManager::ResetAllSpeedCams() {
  for (VX_AreaMission* cam : allSpeedCams) {
    if (!cam || !cam->mission) continue;
    // Starts true, so a camera without prerequisites is shown. With prerequisites 1 and 2 and just
    // 1 complete, it ends false and the camera is left as it was; nothing here hides one. The IDs
    // are looked up under the camera's own mission type.
    bool unlocked = true;
    for (int p : cam->mission->prereqIDs)
      unlocked = unlocked && VX_AreaMission::IsComplete(cam->mission->missionType, p);
    if (unlocked) cam->object().Show();
  }
}

}  // namespace vx
