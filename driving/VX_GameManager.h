#pragma once
// The driving scene's one controller, on the scene object "GAME". It owns what the player sees
// and does in the city: the area scenes streamed in behind the loading overlay, the car chosen
// in the garage, the HUD, the pause screen, the rewarded gold advert and its popup, the
// no-connection screen, day and night, and every mission's state and screens. Mission zones,
// checkpoints, catch volumes and the advert manager find it by its object's name. Its
// operations are spread over files by topic:
//   GameManagerStart.cpp      creation, scene start, the start sequence, the car, per-frame work
//   GameManagerScreens.cpp    HUD reset, pause, settings, no-connection screen, camera view
//   GameManagerRewards.cpp    gold advert and reward popup
//   GameManagerLighting.cpp   day and night, street lights, area sets
//   GameManagerMission*.cpp   offers, countdown, mission timer, results and doubling, speed
//                             cameras, checkpoints and crates (written with the missions)
#include <memory>
#include <string>
#include <vector>

#include "core/VX_Mission.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Sprite.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vx {

class NetworkTime;
class SceneLoad;
class SettingsUIManager;
class ShatterBody;
class VehicleCamera;
class VehicleController;
class VX_AreaMission;

// One group of street lights: where its lamps stand and the lamp copies the day/night switch
// shows and hides.
struct CityLights {
  std::string cityLightName;
  std::shared_ptr<Template> lightTemplate;
  std::vector<Transform*> lightStands;  // entries may be empty
  std::vector<SceneObject*> lightInstances;

  template <class B>
  static void Describe(B& t) {
    t.field("cityLightName", &CityLights::cityLightName)
        .field("lightTemplate", &CityLights::lightTemplate)
        .field("lightStands", &CityLights::lightStands)
        .field("lightInstances", &CityLights::lightInstances);
  }
};

class VX_GameManager : public Component {
 public:
  static constexpr const char* kObjectName = "GAME";
  // The spawned car is a root object under this name, so outside scripts can address it.
  static constexpr const char* kCarName = "PlayerCar";

  // --- timers, in seconds of scaled game time ---
  float playTime = 0;
  float roamingTime = 0;  // runs only while no mission and no countdown is running
  float nextInternetCheckTime = 0;
  float goldAdRechargeDelay = 0;  // bound in the scene
  float nextGoldAdTime = 0;

  // --- the car and the cameras ---
  Transform* spawnPoint = nullptr;
  SceneObject* currentCar = nullptr;
  VehicleController* currentCarController = nullptr;
  VehicleCamera* carCamera = nullptr;
  Camera* mainCam = nullptr;  // on the first child of the chase camera's pivot
  SceneObject* additionalCamera = nullptr;

  // --- loading ---
  bool dynamicAreaLoading = false;
  std::vector<std::shared_ptr<SceneLoad>> areaOperations;
  SceneObject* loadingVisual = nullptr;
  Image* progressBar = nullptr;
  Animator* dark = nullptr;  // bool "Block" darkens the screen

  // --- HUD, pause and popup ---
  SceneObject* gameCanvas = nullptr;
  std::vector<SceneObject*> mainDashboards;  // hidden while the reward popup is up
  SceneObject* pausePanel = nullptr;
  Text* goldText = nullptr;
  Text* daimondText = nullptr;
  SceneObject* exitMissionButton = nullptr;
  SceneObject* settingsScreen = nullptr;  // opened from the pause screen
  SceneObject* popupScreen = nullptr;
  Text* popupMessageText = nullptr;
  Image* popupGoldAmountImage = nullptr;  // each badge's first child carries its text
  Image* popupDiamondAmountImage = nullptr;
  Text* popupGoldText = nullptr;
  Text* popupDaimondText = nullptr;
  Animator* popupGoldUIAnim = nullptr;  // trigger "Jump"
  Animator* popupDiamondUIAnim = nullptr;
  SceneObject* goldAdButton = nullptr;
  SceneObject* internetScreen = nullptr;
  NetworkTime* networkTime = nullptr;
  SettingsUIManager* settingsUI = nullptr;  // on this object, taken at the scene start

  // --- sounds ---
  AudioSource* musicSource = nullptr;
  AudioSource* engineStart = nullptr;
  AudioSource* cash = nullptr;

  // --- mission state ---
  bool countDownOnProgress = false;
  bool missionOnProgress = false;
  bool missionTimerAvailable = false;
  std::shared_ptr<VX_Mission> selectedMission;
  Transform* missionStartPosition = nullptr;
  float missionRemainingTime = 0;
  SceneObject* checkPointSet = nullptr;
  std::vector<SceneObject*> checkpoints;
  SceneObject* OBJ = nullptr;
  SceneObject* CBS = nullptr;
  std::vector<ShatterBody*> crates;
  int totalCratesDestroyed = 0;
  SceneObject* areaMissionGroup = nullptr;
  SceneObject* areaDirectionGroup = nullptr;
  std::vector<SceneObject*> allAreaMissions;
  std::vector<VX_AreaMission*> allSpeedCams;

  // --- mission screens ---
  SceneObject* enterMissionCanvas = nullptr;
  Animator* enterMissionCanvasAnim = nullptr;  // bool "Show"
  Text* enterMissionNameText = nullptr;
  Text* enterMissionDetailsText = nullptr;
  Image* enterMissionRewardImage = nullptr;
  Text* countdownText = nullptr;
  Animator* countdownAnim = nullptr;  // bool "Up"
  SceneObject* onProgressMissionCanvas = nullptr;
  Image* checkPointImage = nullptr;
  Text* checkpointNumText = nullptr;
  Image* remainingTimeImage = nullptr;
  Text* remainingTimeText = nullptr;
  std::vector<std::shared_ptr<Sprite>> checkPointIconSprites;  // checkpoints, crates
  std::shared_ptr<Template> checkpointBG;
  std::shared_ptr<Template> checkpointFinish;
  SceneObject* endMissionCanvas = nullptr;
  Text* endMissionNameText = nullptr;
  std::vector<SceneObject*> missionResults;  // win, loss
  Text* endMissionRewardTitle = nullptr;
  Image* endMissionRewardIcon = nullptr;
  Text* endMissionRewardText = nullptr;
  SceneObject* endMissionCanvasWinSet = nullptr;
  SceneObject* endMissionCanvasLoseSet = nullptr;
  std::vector<SceneObject*> doubleAdButtons;
  SceneObject* speedCameraCompleteCanvas = nullptr;
  Text* capSpeedCompText = nullptr;
  Text* reqSpeedCompText = nullptr;
  Image* speedCamRewardImage = nullptr;
  Text* speedCamRewardText = nullptr;
  SceneObject* speedCameraCanvas = nullptr;
  Text* capSpeedText = nullptr;
  Text* reqSpeedText = nullptr;

  // --- day, night, lights and area sets; index 0 is day, 1 night ---
  float dayNightAmount = 0;  // exactly 0 day, exactly 1 night; any other value holds the switch
  Light* sun = nullptr;
  Light* nightCarSun = nullptr;
  std::vector<Color> sunLightTransition;
  std::shared_ptr<Material> LCBuildingMat;
  std::vector<Color> LCBuildingMatEmmision;
  std::vector<SceneObject*> reflectionProbes_DN;
  std::vector<std::shared_ptr<Material>> skyBoxes;
  // Ambient sky, equator and ground colours.
  std::vector<Color> dayAmbientColors = std::vector<Color>(3, Color(0, 0, 0, 0));
  std::vector<Color> nightAmbientColors = std::vector<Color>(3, Color(0, 0, 0, 0));
  std::vector<CityLights> cityLights;
  std::vector<SceneObject*> areaSets;

  // --- screens (GameManagerScreens.cpp) ---
  void RefreshCameraView();
  void Pause();
  void Resume();
  void MainMenu();
  void OpenSettingsScreen();
  void CloseSettingsScreen();
  void NoInternetConnection();
  void InternetConnectionSuccess();

  // --- rewards (GameManagerRewards.cpp) ---
  void ShowReward_Gold();
  void GoldRewardGained(const std::string& title, int amount);
  void ClosePopUpPanel();

  // --- lighting (GameManagerLighting.cpp) ---
  void DayNightShift();
  void ToggleArea(int index);
  // Builds every group's lamp copies from its stands, hidden; call once when the lists come
  // empty with the scene.
  void SetupNightElements();

  // --- missions (GameManagerMission*.cpp) ---
  void AreaMission_Enter(const std::shared_ptr<VX_Mission>& mission, Transform* startPosition);
  void AreaMission_Exit(const std::shared_ptr<VX_Mission>& mission);
  void StartMission();
  void ExitMission();
  void Continue_EndMission();
  void Retry_EndMission();
  void ShowReward_Double();
  void RefreshDoubleReward();
  void SpeedCameraMission_Complete(const std::shared_ptr<VX_Mission>& mission);
  void SpeedCameraMission_Fail(const std::shared_ptr<VX_Mission>& mission);
  void ContinueSpeedCamera();
  void ResetAllSpeedCams();
  void CheckPointTriggered(SceneObject* checkPoint);
  void ResetToLastCheckpoint();
  void ProceedToNextCheckpoint();

  // True when every pending area load is done (also for none).
  bool DoneAreaLoading() const;
  // Whether the start sequence has lifted the loading overlay.
  bool cityReady() const { return cityReady_; }

  // --- lifecycle (GameManagerStart.cpp) ---
  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("goldAdRechargeDelay", &VX_GameManager::goldAdRechargeDelay)
        .field("spawnPoint", &VX_GameManager::spawnPoint)
        .field("carCamera", &VX_GameManager::carCamera)
        .field("additionalCamera", &VX_GameManager::additionalCamera)
        .field("dynamicAreaLoading", &VX_GameManager::dynamicAreaLoading)
        .field("loadingVisual", &VX_GameManager::loadingVisual)
        .field("progressBar", &VX_GameManager::progressBar)
        .field("dark", &VX_GameManager::dark)
        .field("gameCanvas", &VX_GameManager::gameCanvas)
        .field("mainDashboards", &VX_GameManager::mainDashboards)
        .field("pausePanel", &VX_GameManager::pausePanel)
        .field("goldText", &VX_GameManager::goldText)
        .field("daimondText", &VX_GameManager::daimondText)
        .field("exitMissionButton", &VX_GameManager::exitMissionButton)
        .field("settingsScreen", &VX_GameManager::settingsScreen)
        .field("popupScreen", &VX_GameManager::popupScreen)
        .field("popupMessageText", &VX_GameManager::popupMessageText)
        .field("popupGoldAmountImage", &VX_GameManager::popupGoldAmountImage)
        .field("popupDiamondAmountImage", &VX_GameManager::popupDiamondAmountImage)
        .field("popupGoldText", &VX_GameManager::popupGoldText)
        .field("popupDaimondText", &VX_GameManager::popupDaimondText)
        .field("popupGoldUIAnim", &VX_GameManager::popupGoldUIAnim)
        .field("popupDiamondUIAnim", &VX_GameManager::popupDiamondUIAnim)
        .field("goldAdButton", &VX_GameManager::goldAdButton)
        .field("internetScreen", &VX_GameManager::internetScreen)
        .field("networkTime", &VX_GameManager::networkTime)
        .field("musicSource", &VX_GameManager::musicSource)
        .field("engineStart", &VX_GameManager::engineStart)
        .field("cash", &VX_GameManager::cash)
        .field("areaMissionGroup", &VX_GameManager::areaMissionGroup)
        .field("areaDirectionGroup", &VX_GameManager::areaDirectionGroup)
        .field("allAreaMissions", &VX_GameManager::allAreaMissions)
        .field("allSpeedCams", &VX_GameManager::allSpeedCams)
        .field("enterMissionCanvas", &VX_GameManager::enterMissionCanvas)
        .field("enterMissionCanvasAnim", &VX_GameManager::enterMissionCanvasAnim)
        .field("enterMissionNameText", &VX_GameManager::enterMissionNameText)
        .field("enterMissionDetailsText", &VX_GameManager::enterMissionDetailsText)
        .field("enterMissionRewardImage", &VX_GameManager::enterMissionRewardImage)
        .field("countdownText", &VX_GameManager::countdownText)
        .field("countdownAnim", &VX_GameManager::countdownAnim)
        .field("onProgressMissionCanvas", &VX_GameManager::onProgressMissionCanvas)
        .field("checkPointImage", &VX_GameManager::checkPointImage)
        .field("checkpointNumText", &VX_GameManager::checkpointNumText)
        .field("remainingTimeImage", &VX_GameManager::remainingTimeImage)
        .field("remainingTimeText", &VX_GameManager::remainingTimeText)
        .field("checkPointIconSprites", &VX_GameManager::checkPointIconSprites)
        .field("checkpointBG", &VX_GameManager::checkpointBG)
        .field("checkpointFinish", &VX_GameManager::checkpointFinish)
        .field("endMissionCanvas", &VX_GameManager::endMissionCanvas)
        .field("endMissionNameText", &VX_GameManager::endMissionNameText)
        .field("missionResults", &VX_GameManager::missionResults)
        .field("endMissionRewardTitle", &VX_GameManager::endMissionRewardTitle)
        .field("endMissionRewardIcon", &VX_GameManager::endMissionRewardIcon)
        .field("endMissionRewardText", &VX_GameManager::endMissionRewardText)
        .field("endMissionCanvasWinSet", &VX_GameManager::endMissionCanvasWinSet)
        .field("endMissionCanvasLoseSet", &VX_GameManager::endMissionCanvasLoseSet)
        .field("doubleAdButtons", &VX_GameManager::doubleAdButtons)
        .field("speedCameraCompleteCanvas", &VX_GameManager::speedCameraCompleteCanvas)
        .field("capSpeedCompText", &VX_GameManager::capSpeedCompText)
        .field("reqSpeedCompText", &VX_GameManager::reqSpeedCompText)
        .field("speedCamRewardImage", &VX_GameManager::speedCamRewardImage)
        .field("speedCamRewardText", &VX_GameManager::speedCamRewardText)
        .field("speedCameraCanvas", &VX_GameManager::speedCameraCanvas)
        .field("capSpeedText", &VX_GameManager::capSpeedText)
        .field("reqSpeedText", &VX_GameManager::reqSpeedText)
        .field("dayNightAmount", &VX_GameManager::dayNightAmount)
        .field("sun", &VX_GameManager::sun)
        .field("nightCarSun", &VX_GameManager::nightCarSun)
        .field("sunLightTransition", &VX_GameManager::sunLightTransition)
        .field("LCBuildingMat", &VX_GameManager::LCBuildingMat)
        .field("LCBuildingMatEmmision", &VX_GameManager::LCBuildingMatEmmision)
        .field("reflectionProbes_DN", &VX_GameManager::reflectionProbes_DN)
        .field("skyBoxes", &VX_GameManager::skyBoxes)
        .field("dayAmbientColors", &VX_GameManager::dayAmbientColors)
        .field("nightAmbientColors", &VX_GameManager::nightAmbientColors)
        .field("cityLights", &VX_GameManager::cityLights)
        .field("areaSets", &VX_GameManager::areaSets);
    t.op("RefreshCameraView", &VX_GameManager::RefreshCameraView)
        .op("Pause", &VX_GameManager::Pause)
        .op("Resume", &VX_GameManager::Resume)
        .op("MainMenu", &VX_GameManager::MainMenu)
        .op("OpenSettingsScreen", &VX_GameManager::OpenSettingsScreen)
        .op("CloseSettingsScreen", &VX_GameManager::CloseSettingsScreen)
        .op("NoInternetConnection", &VX_GameManager::NoInternetConnection)
        .op("InternetConnectionSuccess", &VX_GameManager::InternetConnectionSuccess)
        .op("ShowReward_Gold", &VX_GameManager::ShowReward_Gold)
        .op("GoldRewardGained", &VX_GameManager::GoldRewardGained)
        .op("ClosePopUpPanel", &VX_GameManager::ClosePopUpPanel)
        .op("DayNightShift", &VX_GameManager::DayNightShift)
        .op("ToggleArea", &VX_GameManager::ToggleArea)
        .op("StartMission", &VX_GameManager::StartMission)
        .op("ExitMission", &VX_GameManager::ExitMission)
        .op("Continue_EndMission", &VX_GameManager::Continue_EndMission)
        .op("Retry_EndMission", &VX_GameManager::Retry_EndMission)
        .op("ShowReward_Double", &VX_GameManager::ShowReward_Double)
        .op("RefreshDoubleReward", &VX_GameManager::RefreshDoubleReward)
        .op("ContinueSpeedCamera", &VX_GameManager::ContinueSpeedCamera)
        .op("CheckPointTriggered", &VX_GameManager::CheckPointTriggered)
        .op("ResetToLastCheckpoint", &VX_GameManager::ResetToLastCheckpoint)
        .op("ProceedToNextCheckpoint", &VX_GameManager::ProceedToNextCheckpoint);
  }

 private:
  // --- start ---
  Task StartDelay();
  void CreateCar();
  void Reset();
  void PlayEngineStart();

  // --- missions ---
  // The mission's per-frame step: its timer, then for a crate bust the crate count.
  void MissionFrame();
  Task CloseAfterWait(SceneObject* obj, float delay);
  Task StartMissionCountdown();
  Task EndMission(bool win);
  Task Continue_EndMissionThread();
  Task Continue_ExitMissionThread();
  Task SpeedCameraMission_FailThread();
  void ResetAllAreaMissions();

  // --- screens ---
  void ClosePanelAfterDelay(SceneObject* panel, float delay);
  Task HideAfter(SceneObject* panel, float delay);
  void ApplyTimeHold();

  // --- rewards ---
  void RefreshGoldAdButton();

  bool cityReady_ = false;
  bool pausedByPlayer_ = false;
  bool frozenByConnection_ = false;
};

}  // namespace vx
