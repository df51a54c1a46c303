// The HUD's roaming state, the pause and settings screens, the no-connection screen and the
// camera's view distance.
#include <string>

#include "core/DataFactoryManager.h"
#include "core/LoadingScreenManager.h"
#include "driving/VX_GameManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "settings/SettingsUIManager.h"

namespace vx {

namespace {
constexpr int kGarageScene = 2;

struct ViewDistance {
  const char* level;
  float farClip;  // metres
};
constexpr ViewDistance kViewDistances[] = {{"HIGH", 450}, {"MID", 300}, {"LOW", 200}};

void SetShown(SceneObject* o, bool shown) {
  if (o) o->SetShown(shown);
}
void SetShown(Component* c, bool shown) {
  if (c) c->object().SetShown(shown);
}
}  // namespace

void VX_GameManager::Reset() {
  SetShown(additionalCamera, false);
  SetShown(gameCanvas, true);
  for (SceneObject* o : {pausePanel, enterMissionCanvas, endMissionCanvas, onProgressMissionCanvas,
                         speedCameraCompleteCanvas, speedCameraCanvas, popupScreen})
    SetShown(o, false);
  SetShown(checkpointNumText, false);
  if (countdownText) countdownText->SetText("");
}

void VX_GameManager::RefreshCameraView() {
  DataFactoryManager* data = DataFactoryManager::data;
  if (!mainCam || !data) return;
  for (const ViewDistance& v : kViewDistances)
    if (data->graphicsLevel == v.level) mainCam->farClip = v.farClip;
}

// The pause screen and the no-connection screen each hold the game; letting go of one leaves it
// frozen while the other is still up, so an answer from the time server never sets a paused
// game running behind its pause screen, nor does leaving the pause screen lift the freeze of a
// lost connection.
void VX_GameManager::ApplyTimeHold() {
  engine().SetTimeScale(pausedByPlayer_ || frozenByConnection_ ? 0 : 1);
}

void VX_GameManager::Pause() {
  // Behind the loading overlay the pause screen could not be seen; only its key reaches here.
  if (loadingVisual && loadingVisual->IsShown()) return;
  pausedByPlayer_ = true;
  ApplyTimeHold();
  if (auto* audio = engine().system<AudioSystem>()) audio->SetListenerPaused(true);
  if (DataFactoryManager* data = DataFactoryManager::data) {
    if (goldText) goldText->SetText(std::to_string(data->gold));
    if (daimondText) daimondText->SetText(std::to_string(data->diamond));
  }
  SetShown(gameCanvas, false);
  SetShown(pausePanel, true);
  SetShown(exitMissionButton, missionOnProgress);
}

void VX_GameManager::Resume() {
  pausedByPlayer_ = false;
  ApplyTimeHold();
  if (auto* audio = engine().system<AudioSystem>()) audio->SetListenerPaused(false);
  SetShown(gameCanvas, true);
  SetShown(pausePanel, false);
  SetShown(settingsScreen, false);
}

void VX_GameManager::MainMenu() {
  // The audio stays paused: the garage lets it go when it starts.
  engine().SetTimeScale(1);
  LoadingScreenManager::LoadScene(engine(), kGarageScene);
}

void VX_GameManager::OpenSettingsScreen() {
  if (settingsUI) settingsUI->RefreshSettingsScreen();
  SetShown(pausePanel, false);
  SetShown(settingsScreen, true);
}

void VX_GameManager::CloseSettingsScreen() {
  SetShown(settingsScreen, false);
  SetShown(pausePanel, true);
}

void VX_GameManager::NoInternetConnection() {
  frozenByConnection_ = true;
  ApplyTimeHold();
  SetShown(internetScreen, true);
}

void VX_GameManager::InternetConnectionSuccess() {
  frozenByConnection_ = false;
  ApplyTimeHold();
  ClosePanelAfterDelay(internetScreen, 1);
}

void VX_GameManager::ClosePanelAfterDelay(SceneObject* panel, float delay) {
  StartTask(HideAfter(panel, delay));
}

Task VX_GameManager::HideAfter(SceneObject* panel, float delay) {
  co_await Seconds(delay);
  if (panel) panel->Hide();
}

}  // namespace vx
