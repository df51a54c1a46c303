// The garage's scene start, its profile reconciliation and its per-frame work.
#include <cstdlib>

#include "adverts/AdsManager.h"
#include "core/DataFactoryManager.h"
#include "core/NetworkTime.h"
#include "core/WorldManager.h"
#include "customisation/CameraController.h"
#include "engine/app/QualitySettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "garage/ProfileReconciliation.h"
#include "garage/VX_MainMenuManager.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/WheelCatalog.h"
#include "settings/SettingsUIManager.h"

namespace vx {

namespace {
constexpr float kFirstDiamondAdTime = 5;
constexpr double kShowroomDelay = 0.1;
}  // namespace

// The scene start. It runs when the garage scene goes live (its objects' creation), so that
// the time scale, the screens and the profile are in order before anything else in the scene
// runs its first frame.
void VX_MainMenuManager::OnCreated() {
  log().Info("Loading...");
  settingsUI = Get<SettingsUIManager>();
  LoadMissions();
  log().Info("Loading Complete");
  SetupDataFactory();

  // The driving scene may have left the game paused and its audio held.
  engine().SetTimeScale(1);
  if (auto* audio = engine().system<AudioSystem>()) audio->SetListenerPaused(false);

  CallAfter(kShowroomDelay, [this] { CreateAllCars(); });

  for (SceneObject* p : panels)
    if (p) p->Hide();
  for (SceneObject* s : {settingsScreen, popupScreen, dailyRewardPopUpPanel, internetScreen})
    if (s) s->Hide();
  if (mainScreen) mainScreen->Show();
  // Every way back to the general view passes the same test as the overlays' own closing.
  if (cameraControl) cameraControl->orbitHeld = [this] { return OverlayOpen(); };
  SetOrbitPermit(true);

  ApplyStoredSettings();

  if (carEditButton)
    carEditButton->SetShown(WorldManager::world && WorldManager::world->carEditMode);
  if (dark) dark->SetBool("Block", false);
  if (VehicleSettings* vs = GetVehicleSettings();
      vs && vs->controllerType != ControllerType::Mobile)
    log().Error("Mobile Controls Disabled");

  nextDiamondAdTime = kFirstDiamondAdTime;
  nextInternetCheckTime = WorldManager::world ? WorldManager::world->internetCheckDelay : 5;
}

void VX_MainMenuManager::OnDestroyed() {
  // The scene unloads from its last object up, so the rig is still there to let go.
  if (cameraControl) cameraControl->orbitHeld = nullptr;
}

void VX_MainMenuManager::LoadMissions() {
  std::vector<std::shared_ptr<VX_Mission>>* lists[] = {&speedCameras, &timeRuns, &parkours, &drifts,
                                                       &crateBusts};
  for (std::size_t k = 0; k < kMissionFolders.size(); ++k)
    *lists[k] = engine().resources().LoadAll<VX_Mission>(kMissionFolders[k]);
}

void VX_MainMenuManager::SetupDataFactory() {
  DataFactoryManager* data = DataFactoryManager::data;
  if (!data) {
    // Only a garage started without the boot scene, which makes the store, gets here.
    log().Info("garage: this run has no profile store; the garage shows nothing to buy");
    return;
  }
  static const VX_Cars kNoCars;
  if (!Cars) log().Error("garage: no car catalogue is bound; the showroom stays empty");
  CatalogueSizes sizes;
  if (auto wheels = WheelCatalog::Instance(engine()))
    sizes.wheels = static_cast<int>(wheels->wheels.size());
  sizes.missions = {static_cast<int>(speedCameras.size()), static_cast<int>(timeRuns.size()),
                    static_cast<int>(parkours.size()), static_cast<int>(drifts.size()),
                    static_cast<int>(crateBusts.size())};
  vx::SetupDataFactory(*data, Cars ? *Cars : kNoCars, sizes);
}

void VX_MainMenuManager::ApplyStoredSettings() {
  DataFactoryManager* data = DataFactoryManager::data;
  if (!data) return;
  if (!settingsUI) {
    log().Error("garage: \"" + object().name() +
                "\" has no SettingsUIManager; the stored "
                "settings are not applied");
    return;
  }
  // Setting the level in force again is not free (the front end rebuilds its targets).
  if (QualitySettings::Of(engine()).currentName() != data->graphicsLevel)
    settingsUI->SetQualitySettings(data->graphicsLevel);
  settingsUI->SetControls(data->control);
  settingsUI->SetupMusicSound();
}

VehicleSettings* VX_MainMenuManager::GetVehicleSettings() {
  if (!vehicleSettings_) vehicleSettings_ = VehicleSettings::Instance(engine());
  return vehicleSettings_.get();
}

void VX_MainMenuManager::OnFrame() {
  WorldManager* world = WorldManager::world;
  const float delay = world ? world->internetCheckDelay : 5;
  garageTime += engine().time().deltaTime();
  if (nextInternetCheckTime < garageTime) {
    if (networkTime) networkTime->FindServerTime();
    nextInternetCheckTime = garageTime + delay;
  }

  if (!showroomBuilt_) return;
  if (currentViewIndex >= 0 && currentViewIndex < static_cast<int>(viewSeries.size()))
    currentCarIndex = viewSeries[static_cast<std::size_t>(currentViewIndex)];

  LivePreview();
  if (!popupScreen || !popupScreen->IsShown()) RefreshCounters();
  RefreshDiamondAdButton();

  if (world && world->dailyBonusAvailable) {
    world->dailyBonusAvailable = false;
    RewardDailyBonus();
  }
}

void VX_MainMenuManager::RefreshCounters() {
  DataFactoryManager* data = DataFactoryManager::data;
  if (!data) return;
  if (goldText) goldText->SetText(PatternText(data->gold));
  if (daimondText) daimondText->SetText(PatternText(data->diamond));
}

void VX_MainMenuManager::RefreshDiamondAdButton() {
  if (!diamondAdButton) return;
  const bool ready = AdsManager::ads && AdsManager::ads->Is_DiamondAdReady();
  diamondAdButton->SetShown(ready && garageTime > nextDiamondAdTime);
}

std::string VX_MainMenuManager::PatternText(int amount) {
  // The pattern "### ### ### ###": digits fill the placeholders from the right, the three
  // separators are written whether or not digits reach them, and a zero shows no digit at all.
  static constexpr std::string_view kPattern = "### ### ### ###";
  const long long wide = amount;
  std::string digits = wide == 0 ? "" : std::to_string(std::llabs(wide));
  std::string out;
  for (auto it = kPattern.rbegin(); it != kPattern.rend(); ++it) {
    if (*it != '#') {
      out.insert(out.begin(), *it);
    } else if (!digits.empty()) {
      out.insert(out.begin(), digits.back());
      digits.pop_back();
    }
  }
  out.insert(0, digits);  // more digits than placeholders: the leftmost takes them all
  if (wide < 0) out.insert(0, "-");
  return out;
}

}  // namespace vx
