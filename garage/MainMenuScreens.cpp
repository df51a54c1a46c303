// Switching between the garage's screens, the shared popup and the no-connection screen.
#include "core/DataFactoryManager.h"
#include "customisation/CameraController.h"
#include "engine/core/Engine.h"
#include "garage/VX_MainMenuManager.h"
#include "settings/SettingsUIManager.h"

namespace vx {

void VX_MainMenuManager::SetOrbitPermit(bool on) {
  if (cameraControl) cameraControl->operatePermit = on && !OverlayOpen();
}

bool VX_MainMenuManager::OverlayOpen() const {
  const auto shown = [](const SceneObject* o) { return o && o->IsShown(); };
  return shown(settingsScreen) || shown(popupScreen) || shown(dailyRewardPopUpPanel) ||
         connectionLost_;
}

void VX_MainMenuManager::CameraView(int view) {
  if (cameraControl) cameraControl->ViewPosition(view);
}

void VX_MainMenuManager::OpenSettingsScreen() {
  SetOrbitPermit(false);
  if (settingsUI) settingsUI->RefreshSettingsScreen();
  if (settingsScreen) settingsScreen->Show();
}

void VX_MainMenuManager::CloseSettingsScreen() {
  if (settingsScreen) settingsScreen->Hide();
  SetOrbitPermit(true);
}

void VX_MainMenuManager::BackToMainScreen() {
  if (upgradeScreen) upgradeScreen->Hide();
  if (customizeScreen) customizeScreen->Hide();
  if (mainScreen) mainScreen->Show();
  CameraView(0);
}

void VX_MainMenuManager::CloseMainScreen() {
  if (mainScreen) mainScreen->Hide();
}

void VX_MainMenuManager::ClosePopUpPanel() {
  if (popupScreen) popupScreen->Hide();
  if (dailyRewardPopUpPanel) dailyRewardPopUpPanel->Hide();
  SetOrbitPermit(true);
  // The rewarded counter's bounce was set while its animator was off; it plays now, together
  // with the new total that the counters show again from this frame on.
  if (goldUIAnim) goldUIAnim->SetEnabled(true);
  if (diamondUIAnim) diamondUIAnim->SetEnabled(true);
  if (cash && DataFactoryManager::data && DataFactoryManager::data->soundFlag) cash->Play();
}

void VX_MainMenuManager::ClosePanelAfterDelay(SceneObject* panel, float delay) {
  StartTask(HideAfter(panel, delay));
}

Task VX_MainMenuManager::HideAfter(SceneObject* panel, float delay) {
  co_await Seconds(delay);
  if (panel) panel->Hide();
}

void VX_MainMenuManager::NoInternetConnection() {
  connectionLost_ = true;
  SetOrbitPermit(false);
  if (internetScreen) internetScreen->Show();
}

void VX_MainMenuManager::InternetConnectionSuccess() {
  // A good poll comes every few seconds, also behind an open settings screen or popup; it
  // gives the orbit back only when nothing else holds it.
  connectionLost_ = false;
  SetOrbitPermit(true);
  ClosePanelAfterDelay(internetScreen, 1);
}

}  // namespace vx
