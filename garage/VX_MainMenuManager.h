#pragma once
// The garage scene's one controller, on the scene object "VX_MainMenu". It owns what the player
// sees in the garage: the showroom of cars, the currency counters, the main, upgrade, customise
// and settings screens, the shared message popup with the daily-bonus panel, the no-connection
// screen and the diamond advert button. Its operations are spread over files by topic:
//   MainMenuStart.cpp     scene start, profile reconciliation, per-frame work
//   MainMenuScreens.cpp   screen switching, popup, no-connection screen
//   MainMenuShowroom.cpp  showroom, car purchase, the payment primitives
//   MainMenuUpgrades.cpp  upgrade screen and prices
//   MainMenuRewards.cpp   daily bonus, diamond advert, reward popup
//   MainMenuPlay.cpp      leaving for the city
//   MainMenuCustomize.cpp the customise menu, the way back to it, price labels, the colour
//                         screens' shared steps and live preview, the car-edit save
//   MainMenuPaint.cpp     the paint menu and the body, accessories, rim and caliper paint
//   MainMenuWheels.cpp    the wheel screen (models and rim sizes) and the stance screen
//   MainMenuLights.cpp    window tint with its opacity, interior light and LED
//   MainMenuVinyl.cpp     vinyl decals
// The seven colour screens are one table (ColourScreens.h) that those files share.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/VX_Cars.h"
#include "core/VX_Decals.h"
#include "core/VX_Mission.h"
#include "core/VX_Price.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace vx {

class CameraController;
class ColorPickerWidget;
class NetworkTime;
class SettingsUIManager;
struct ColourScreen;
class VehicleCamera;
class VehicleController;
class VehicleSettings;
class VX_CarMod;
struct DataCars;

class VX_MainMenuManager : public Component {
 public:
  static constexpr const char* kObjectName = "VX_MainMenu";
  static constexpr std::size_t kUpgradeCount = 5;
  // Prices are hidden from this level on, whatever the world's maxUpgradeLevel says.
  static constexpr int kPriceShownBelowLevel = 5;

  // --- catalogues and mission lists ---
  std::shared_ptr<VX_Cars> Cars;
  std::shared_ptr<VX_Decals> Decals;
  std::vector<std::shared_ptr<VX_Mission>> speedCameras, timeRuns, parkours, drifts, crateBusts;

  // --- timers, in seconds of scaled game time ---
  float garageTime = 0;
  float diamondAdRechargeDelay = 0;  // bound in the scene

  // --- collaborators ---
  CameraController* cameraControl = nullptr;
  NetworkTime* networkTime = nullptr;
  VehicleCamera* carCamera = nullptr;

  // --- showroom ---
  Transform* carSpawnTransform = nullptr;
  std::vector<SceneObject*> createdCars;  // one slot per catalogue car, filled when first shown
  std::vector<int> viewSeries;            // browsing position -> catalogue index
  int currentViewIndex = 0;
  int currentCarIndex = 0;
  VehicleController* currentCarController = nullptr;
  VX_CarMod* currentCarMod = nullptr;
  int currentWheelIndex = 0;
  int currentRimSize = 0;
  SceneObject* fakeShadow = nullptr;
  SceneObject* lockedCarUI = nullptr;
  std::vector<SceneObject*> lockedCarDisableUISet;
  Image* carPriceImage = nullptr;
  Image* speedBar = nullptr;
  Image* handlingBar = nullptr;
  Image* suspensionBar = nullptr;

  // --- upgrade screen ---
  std::vector<Transform*> upgradeStarGroups;
  std::vector<Image*> upgradePriceImages;
  std::vector<VX_Price> upgradePrices = std::vector<VX_Price>(kUpgradeCount);

  // --- top-level screens ---
  SceneObject* mainScreen = nullptr;
  SceneObject* upgradeScreen = nullptr;
  SceneObject* customizeScreen = nullptr;
  SceneObject* settingsScreen = nullptr;
  SceneObject* popupScreen = nullptr;
  SceneObject* dailyRewardPopUpPanel = nullptr;
  SceneObject* internetScreen = nullptr;
  std::vector<SceneObject*> panels;

  // --- customisation screens and their widgets (their operations come with those screens) ---
  SceneObject* rimScreen = nullptr;
  SceneObject* paintScreen = nullptr;
  SceneObject* windowTintScreen = nullptr;
  SceneObject* interiorLightScreen = nullptr;
  SceneObject* tuningStanceScreen = nullptr;
  SceneObject* vinylScreen = nullptr;
  SceneObject* LEDScreen = nullptr;
  SceneObject* metallicPaintScreen = nullptr;
  SceneObject* bodyPaintScreen = nullptr;
  SceneObject* accessoriesPaintScreen = nullptr;
  SceneObject* rimPaintScreen = nullptr;
  SceneObject* caliperPaintScreen = nullptr;
  ColorPickerWidget* bodyCP = nullptr;
  ColorPickerWidget* accessoriesCP = nullptr;
  ColorPickerWidget* rimCP = nullptr;
  ColorPickerWidget* caliperCP = nullptr;
  ColorPickerWidget* windowTintCP = nullptr;
  ColorPickerWidget* interiorLightCP = nullptr;
  ColorPickerWidget* LEDCP = nullptr;
  Slider* glassAlphaSlider = nullptr;
  Image* bodyPaintPriceImage = nullptr;
  Image* accessoriesPaintPriceImage = nullptr;
  Image* rimPaintPriceImage = nullptr;
  Image* caliperPaintPriceImage = nullptr;
  Image* rimPriceImage = nullptr;
  SceneObject* rimApply = nullptr;
  Image* windowTintPriceImage = nullptr;
  Image* interiorLightPriceImage = nullptr;
  Image* LEDPriceImage = nullptr;
  SceneObject* LEDApply = nullptr;
  std::vector<SceneObject*> decalButtons;
  Color equipedDecalButtonTint{1, 0.8f, 0.2f, 1};
  int currentDecalIndex = 0;
  Image* vinylPriceImage = nullptr;
  SceneObject* vinylApply = nullptr;
  std::vector<SceneObject*> customizeComingSoons;

  // --- currency counters and popup ---
  Text* goldText = nullptr;
  Text* daimondText = nullptr;
  Animator* goldUIAnim = nullptr;
  Animator* diamondUIAnim = nullptr;
  AudioSource* cash = nullptr;
  Text* popupMessageText = nullptr;
  Image* popupGoldAmountImage = nullptr;
  Image* popupDiamondAmountImage = nullptr;
  std::vector<UiRect*> dailyRewardRects;  // day tiles, day 1 first; each has a UiGroup
  SceneObject* diamondAdButton = nullptr;

  // --- other scene objects ---
  Animator* dark = nullptr;
  SceneObject* carEditButton = nullptr;

  // --- screens (MainMenuScreens.cpp) ---
  void OpenSettingsScreen();
  void CloseSettingsScreen();
  void BackToMainScreen();
  void ClosePopUpPanel();
  void NoInternetConnection();
  void InternetConnectionSuccess();

  // --- showroom (MainMenuShowroom.cpp) ---
  void SetCurrentCarWheel(int wheelIndex);
  void NextViewCar();
  void PreviousViewCar();
  void BuyCar();

  // --- upgrades (MainMenuUpgrades.cpp) ---
  void OpenUpgradeScreen();
  void UpgradeEngine() { BuyUpgrade(0); }
  void UpgradeTurbo() { BuyUpgrade(1); }
  void UpgradeSuspension() { BuyUpgrade(2); }
  void UpgradeBrake() { BuyUpgrade(3); }
  void UpgradeWheel() { BuyUpgrade(4); }

  // --- rewards (MainMenuRewards.cpp) ---
  void ShowReward_1_Diamond();
  void DiamondRewardGained(int amount);
  void MoneyPlus();

  // --- leaving (MainMenuPlay.cpp) ---
  void PlayButtonFunc();
  void AreaPlayButtonFunc(int areaSceneIndex);
  void ToggleController();

  // --- reconciliation (MainMenuStart.cpp) ---
  void SetupDataFactory();

  // --- customise menu and the way back (MainMenuCustomize.cpp) ---
  void OpenCustomizeScreen();
  void CloseCustomizeScreen();
  void OpenMetallicPaintScreen();
  void BackToCustomizeScreen();
  void CarEditSave();
  // A price label: the currency icon on `typeImage`, the amount (or "FREE") on its first
  // child's text, written with the counters' pattern and not trimmed.
  void UpdatePriceText(const VX_Price& price, Image* typeImage) const;

  // --- paint (MainMenuPaint.cpp) ---
  void OpenPaintScreen();
  void ClosePaintScreen();
  void OpenBodyPaintScreen();
  void OpenAccessoriesPaintScreen();
  void OpenRimPaintScreen();
  void OpenCaliperPaintScreen();
  void ApplyBodyPaint();
  void ApplyAccessoriesPaint();
  void ApplyRimPaint();
  void ApplyCaliperPaint();
  void BackToPaintScreen();

  // --- wheels and stance (MainMenuWheels.cpp) ---
  void OpenRimScreen();
  void UpdateRimApplyDetails();
  void SetNextWheel();
  void SetPreviousWheel();
  void RimSizeIncrease();
  void RimSizeDecrease();
  void SetRimSize(int rimSizeIndex);
  void ApplyRim();
  void RevertWheel();
  void OpenTuningStanceScreen();

  // --- window tint, interior light, LED (MainMenuLights.cpp) ---
  void OpenWindowTintScreen();
  void OpenInteriorLightScreen();
  void OpenLEDScreen();
  void GlassAlphaSliderChange(Slider* slider);
  void ApplyWindowTint();
  void ApplyInteriorLight();
  void ApplyLED();

  // --- vinyl (MainMenuVinyl.cpp) ---
  void OpenVinylScreen();
  void DecalApply(int decalIndex);
  void ApplyDecal();

  // An amount as the counters write it, with the custom pattern "### ### ### ###": groups of
  // three digits separated by spaces, and the pattern's spaces in front of the first digit kept.
  static std::string PatternText(int amount);

  // The price of the next level of an upgrade: the base amount times the car's multiplier, the
  // fraction cut off, doubled once per level already bought.
  static int UpgradePrice(int baseAmount, float multiplier, int level);
  // The daily bonus of day `day`: 500 x day + 500 gold for days 1 to 9, 20 diamonds from day 10.
  static VX_Price DailyReward(int day);

  // Whether the showroom has been built (CreateAllCars has run).
  bool showroomBuilt() const { return showroomBuilt_; }
  // The profile record of the car on show, or null before the showroom exists.
  DataCars* CurrentRecord() const;

  // --- lifecycle (MainMenuStart.cpp) ---
  void OnCreated() override;
  void OnFrame() override;
  void OnDestroyed() override;

  template <class B>
  static void Describe(B& t) {
    t.field("Cars", &VX_MainMenuManager::Cars)
        .field("Decals", &VX_MainMenuManager::Decals)
        .field("diamondAdRechargeDelay", &VX_MainMenuManager::diamondAdRechargeDelay)
        .field("cameraControl", &VX_MainMenuManager::cameraControl)
        .field("networkTime", &VX_MainMenuManager::networkTime)
        .field("carCamera", &VX_MainMenuManager::carCamera)
        .field("carSpawnTransform", &VX_MainMenuManager::carSpawnTransform)
        .field("fakeShadow", &VX_MainMenuManager::fakeShadow)
        .field("lockedCarUI", &VX_MainMenuManager::lockedCarUI)
        .field("lockedCarDisableUISet", &VX_MainMenuManager::lockedCarDisableUISet)
        .field("carPriceImage", &VX_MainMenuManager::carPriceImage)
        .field("speedBar", &VX_MainMenuManager::speedBar)
        .field("handlingBar", &VX_MainMenuManager::handlingBar)
        .field("suspensionBar", &VX_MainMenuManager::suspensionBar)
        .field("upgradeStarGroups", &VX_MainMenuManager::upgradeStarGroups)
        .field("upgradePriceImages", &VX_MainMenuManager::upgradePriceImages)
        .field("upgradePrices", &VX_MainMenuManager::upgradePrices)
        .field("mainScreen", &VX_MainMenuManager::mainScreen)
        .field("upgradeScreen", &VX_MainMenuManager::upgradeScreen)
        .field("customizeScreen", &VX_MainMenuManager::customizeScreen)
        .field("settingsScreen", &VX_MainMenuManager::settingsScreen)
        .field("popupScreen", &VX_MainMenuManager::popupScreen)
        .field("dailyRewardPopUpPanel", &VX_MainMenuManager::dailyRewardPopUpPanel)
        .field("internetScreen", &VX_MainMenuManager::internetScreen)
        .field("panels", &VX_MainMenuManager::panels)
        .field("rimScreen", &VX_MainMenuManager::rimScreen)
        .field("paintScreen", &VX_MainMenuManager::paintScreen)
        .field("windowTintScreen", &VX_MainMenuManager::windowTintScreen)
        .field("interiorLightScreen", &VX_MainMenuManager::interiorLightScreen)
        .field("tuningStanceScreen", &VX_MainMenuManager::tuningStanceScreen)
        .field("vinylScreen", &VX_MainMenuManager::vinylScreen)
        .field("LEDScreen", &VX_MainMenuManager::LEDScreen)
        .field("metallicPaintScreen", &VX_MainMenuManager::metallicPaintScreen)
        .field("bodyPaintScreen", &VX_MainMenuManager::bodyPaintScreen)
        .field("accessoriesPaintScreen", &VX_MainMenuManager::accessoriesPaintScreen)
        .field("rimPaintScreen", &VX_MainMenuManager::rimPaintScreen)
        .field("caliperPaintScreen", &VX_MainMenuManager::caliperPaintScreen)
        .field("bodyCP", &VX_MainMenuManager::bodyCP)
        .field("accessoriesCP", &VX_MainMenuManager::accessoriesCP)
        .field("rimCP", &VX_MainMenuManager::rimCP)
        .field("caliperCP", &VX_MainMenuManager::caliperCP)
        .field("windowTintCP", &VX_MainMenuManager::windowTintCP)
        .field("interiorLightCP", &VX_MainMenuManager::interiorLightCP)
        .field("LEDCP", &VX_MainMenuManager::LEDCP)
        .field("glassAlphaSlider", &VX_MainMenuManager::glassAlphaSlider)
        .field("bodyPaintPriceImage", &VX_MainMenuManager::bodyPaintPriceImage)
        .field("accessoriesPaintPriceImage", &VX_MainMenuManager::accessoriesPaintPriceImage)
        .field("rimPaintPriceImage", &VX_MainMenuManager::rimPaintPriceImage)
        .field("caliperPaintPriceImage", &VX_MainMenuManager::caliperPaintPriceImage)
        .field("rimPriceImage", &VX_MainMenuManager::rimPriceImage)
        .field("rimApply", &VX_MainMenuManager::rimApply)
        .field("windowTintPriceImage", &VX_MainMenuManager::windowTintPriceImage)
        .field("interiorLightPriceImage", &VX_MainMenuManager::interiorLightPriceImage)
        .field("LEDPriceImage", &VX_MainMenuManager::LEDPriceImage)
        .field("LEDApply", &VX_MainMenuManager::LEDApply)
        .field("decalButtons", &VX_MainMenuManager::decalButtons)
        .field("equipedDecalButtonTint", &VX_MainMenuManager::equipedDecalButtonTint)
        .field("vinylPriceImage", &VX_MainMenuManager::vinylPriceImage)
        .field("vinylApply", &VX_MainMenuManager::vinylApply)
        .field("customizeComingSoons", &VX_MainMenuManager::customizeComingSoons)
        .field("goldText", &VX_MainMenuManager::goldText)
        .field("daimondText", &VX_MainMenuManager::daimondText)
        .field("goldUIAnim", &VX_MainMenuManager::goldUIAnim)
        .field("diamondUIAnim", &VX_MainMenuManager::diamondUIAnim)
        .field("cash", &VX_MainMenuManager::cash)
        .field("popupMessageText", &VX_MainMenuManager::popupMessageText)
        .field("popupGoldAmountImage", &VX_MainMenuManager::popupGoldAmountImage)
        .field("popupDiamondAmountImage", &VX_MainMenuManager::popupDiamondAmountImage)
        .field("dailyRewardRects", &VX_MainMenuManager::dailyRewardRects)
        .field("diamondAdButton", &VX_MainMenuManager::diamondAdButton)
        .field("dark", &VX_MainMenuManager::dark)
        .field("carEditButton", &VX_MainMenuManager::carEditButton);
    t.op("OpenSettingsScreen", &VX_MainMenuManager::OpenSettingsScreen)
        .op("CloseSettingsScreen", &VX_MainMenuManager::CloseSettingsScreen)
        .op("BackToMainScreen", &VX_MainMenuManager::BackToMainScreen)
        .op("ClosePopUpPanel", &VX_MainMenuManager::ClosePopUpPanel)
        .op("NoInternetConnection", &VX_MainMenuManager::NoInternetConnection)
        .op("InternetConnectionSuccess", &VX_MainMenuManager::InternetConnectionSuccess)
        .op("SetCurrentCarWheel", &VX_MainMenuManager::SetCurrentCarWheel)
        .op("NextViewCar", &VX_MainMenuManager::NextViewCar)
        .op("PreviousViewCar", &VX_MainMenuManager::PreviousViewCar)
        .op("BuyCar", &VX_MainMenuManager::BuyCar)
        .op("OpenUpgradeScreen", &VX_MainMenuManager::OpenUpgradeScreen)
        .op("UpgradeEngine", &VX_MainMenuManager::UpgradeEngine)
        .op("UpgradeTurbo", &VX_MainMenuManager::UpgradeTurbo)
        .op("UpgradeSuspension", &VX_MainMenuManager::UpgradeSuspension)
        .op("UpgradeBrake", &VX_MainMenuManager::UpgradeBrake)
        .op("UpgradeWheel", &VX_MainMenuManager::UpgradeWheel)
        .op("ShowReward_1_Diamond", &VX_MainMenuManager::ShowReward_1_Diamond)
        .op("DiamondRewardGained", &VX_MainMenuManager::DiamondRewardGained)
        .op("MoneyPlus", &VX_MainMenuManager::MoneyPlus)
        .op("PlayButtonFunc", &VX_MainMenuManager::PlayButtonFunc)
        .op("AreaPlayButtonFunc", &VX_MainMenuManager::AreaPlayButtonFunc)
        .op("ToggleController", &VX_MainMenuManager::ToggleController)
        .op("OpenCustomizeScreen", &VX_MainMenuManager::OpenCustomizeScreen)
        .op("CloseCustomizeScreen", &VX_MainMenuManager::CloseCustomizeScreen)
        .op("OpenMetallicPaintScreen", &VX_MainMenuManager::OpenMetallicPaintScreen)
        .op("BackToCustomizeScreen", &VX_MainMenuManager::BackToCustomizeScreen)
        .op("CarEditSave", &VX_MainMenuManager::CarEditSave)
        .op("OpenPaintScreen", &VX_MainMenuManager::OpenPaintScreen)
        .op("ClosePaintScreen", &VX_MainMenuManager::ClosePaintScreen)
        .op("OpenBodyPaintScreen", &VX_MainMenuManager::OpenBodyPaintScreen)
        .op("OpenAccessoriesPaintScreen", &VX_MainMenuManager::OpenAccessoriesPaintScreen)
        .op("OpenRimPaintScreen", &VX_MainMenuManager::OpenRimPaintScreen)
        .op("OpenCaliperPaintScreen", &VX_MainMenuManager::OpenCaliperPaintScreen)
        .op("ApplyBodyPaint", &VX_MainMenuManager::ApplyBodyPaint)
        .op("ApplyAccessoriesPaint", &VX_MainMenuManager::ApplyAccessoriesPaint)
        .op("ApplyRimPaint", &VX_MainMenuManager::ApplyRimPaint)
        .op("ApplyCaliperPaint", &VX_MainMenuManager::ApplyCaliperPaint)
        .op("BackToPaintScreen", &VX_MainMenuManager::BackToPaintScreen)
        .op("OpenRimScreen", &VX_MainMenuManager::OpenRimScreen)
        .op("SetNextWheel", &VX_MainMenuManager::SetNextWheel)
        .op("SetPreviousWheel", &VX_MainMenuManager::SetPreviousWheel)
        .op("RimSizeIncrease", &VX_MainMenuManager::RimSizeIncrease)
        .op("RimSizeDecrease", &VX_MainMenuManager::RimSizeDecrease)
        .op("SetRimSize", &VX_MainMenuManager::SetRimSize)
        .op("ApplyRim", &VX_MainMenuManager::ApplyRim)
        .op("OpenTuningStanceScreen", &VX_MainMenuManager::OpenTuningStanceScreen)
        .op("OpenWindowTintScreen", &VX_MainMenuManager::OpenWindowTintScreen)
        .op("OpenInteriorLightScreen", &VX_MainMenuManager::OpenInteriorLightScreen)
        .op("OpenLEDScreen", &VX_MainMenuManager::OpenLEDScreen)
        .op("GlassAlphaSliderChange", &VX_MainMenuManager::GlassAlphaSliderChange)
        .op("ApplyWindowTint", &VX_MainMenuManager::ApplyWindowTint)
        .op("ApplyInteriorLight", &VX_MainMenuManager::ApplyInteriorLight)
        .op("ApplyLED", &VX_MainMenuManager::ApplyLED)
        .op("OpenVinylScreen", &VX_MainMenuManager::OpenVinylScreen)
        .op("DecalApply", &VX_MainMenuManager::DecalApply)
        .op("ApplyDecal", &VX_MainMenuManager::ApplyDecal);
  }

 private:
  // --- screens ---
  void CloseMainScreen();
  void ClosePanelAfterDelay(SceneObject* panel, float delay);
  Task HideAfter(SceneObject* panel, float delay);
  // Orbiting by touch is allowed only while no overlay is open: a request to switch it on with
  // the settings screen, the popup or a lost connection's screen still up leaves it off. The
  // camera's return to view 0 asks OverlayOpen too.
  void SetOrbitPermit(bool on);
  bool OverlayOpen() const;
  void CameraView(int view);

  // --- start and frame ---
  void LoadMissions();
  void ApplyStoredSettings();
  void RefreshCounters();
  void RefreshDiamondAdButton();
  void LivePreview();

  // --- showroom ---
  void CreateAllCars();
  void CreateSpecificCar(int index);
  void ViewCar(int viewNum);
  void RefreshCarSpecBars();
  void RefreshLockedCarUI();
  bool HaveEnough(const VX_Price& price) const;
  void ReductAmount(const VX_Price& price);
  const VX_Cars::Cars* CatalogueEntry(int index) const;
  bool CarOnShowOwned() const;

  // --- upgrades ---
  void RefreshUpgradeUI();
  void RefreshUpgradePrices();
  void BuyUpgrade(int slot);

  // --- rewards ---
  void RewardDailyBonus();

  // --- customisation ---
  // Opening a colour screen in place of `from`: hide that, show the screen, set its picker to
  // what the car shows, fill its price, move the camera.
  void OpenColourScreen(const ColourScreen& s, SceneObject* from);
  // Apply's steps up to the save; false (nothing changed) when the player cannot pay.
  bool BuyColour(const ColourScreen& s);
  // The decal layer of the car's body material: a texture in one of the decal's patterns.
  static void LayDecal(VX_CarMod& mod, const std::shared_ptr<Texture>& texture,
                       const VX_Decals::Decal::DecalPattern& pattern);
  // The car on show's catalogue entry and record, or false before the showroom has a car.
  bool CarOnShow(const VX_Cars::Cars*& entry, DataCars*& record) const;

  // --- leaving ---
  bool SelectCarOnShow();

  VehicleSettings* GetVehicleSettings();

  float nextInternetCheckTime = 0;
  float nextDiamondAdTime = 0;
  SettingsUIManager* settingsUI = nullptr;  // on this object, taken at the start
  std::shared_ptr<VehicleSettings> vehicleSettings_;
  bool showroomBuilt_ = false;
  // The last network-time outcome was a failure: the no-connection screen is up for it (during
  // the second it stays after a success it is closing, no longer an overlay).
  bool connectionLost_ = false;
};

}  // namespace vx
