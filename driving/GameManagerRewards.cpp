// The rewarded gold advert offered while roaming, and the popup that announces its reward.
#include <string>

#include "adverts/AdsManager.h"
#include "core/DataFactoryManager.h"
#include "core/WorldManager.h"
#include "driving/VX_GameManager.h"
#include "engine/core/Engine.h"
#include "platform/vehicle/VehicleController.h"

namespace vx {

namespace {
// The popup's amounts and totals: groups of three digits, and nothing at all for zero.
std::string PopupAmount(int amount) { return amount == 0 ? "" : WorldManager::AmountText(amount); }

void SetBadgeText(Image* badge, const std::string& text) {
  SceneObject* label = badge ? badge->object().child(0) : nullptr;
  if (Text* t = label ? label->Get<Text>() : nullptr) t->SetText(text);
}
}  // namespace

void VX_GameManager::RefreshGoldAdButton() {
  if (!goldAdButton) return;
  const bool ready = AdsManager::ads && AdsManager::ads->Is_GoldAdReady();
  goldAdButton->SetShown(ready && !countDownOnProgress && !missionOnProgress &&
                         roamingTime > nextGoldAdTime);
}

void VX_GameManager::ShowReward_Gold() {
  if (AdsManager::ads) AdsManager::ads->ShowReward_Gold();
  nextGoldAdTime = roamingTime + goldAdRechargeDelay;
}

void VX_GameManager::GoldRewardGained(const std::string& title, int amount) {
  for (SceneObject* o : mainDashboards)
    if (o) o->Hide();
  if (currentCarController) currentCarController->KillEngine();
  if (popupMessageText) popupMessageText->SetText(title);
  if (popupGoldAmountImage) popupGoldAmountImage->object().Show();
  if (popupDiamondAmountImage) popupDiamondAmountImage->object().Hide();
  SetBadgeText(popupGoldAmountImage, PopupAmount(amount));
  if (popupScreen) popupScreen->Show();
  log().Info("Reward popup: " + title + " " + std::to_string(amount));
  // The advert manager credits the gold after this call: the popup opens on the old totals and
  // the bounce waits for the new ones, written when the popup closes.
  if (DataFactoryManager* data = DataFactoryManager::data) {
    if (popupGoldText) popupGoldText->SetText(PopupAmount(data->gold));
    if (popupDaimondText) popupDaimondText->SetText(PopupAmount(data->diamond));
  }
  if (popupGoldUIAnim) {
    popupGoldUIAnim->SetEnabled(false);
    popupGoldUIAnim->SetTrigger("Jump");
  }
}

void VX_GameManager::ClosePopUpPanel() {
  for (SceneObject* o : mainDashboards)
    if (o) o->Show();
  if (currentCarController) currentCarController->StartEngine();
  if (popupGoldUIAnim) popupGoldUIAnim->SetEnabled(true);
  if (popupDiamondUIAnim) popupDiamondUIAnim->SetEnabled(true);
  DataFactoryManager* data = DataFactoryManager::data;
  if (data) {
    if (popupGoldText) popupGoldText->SetText(PopupAmount(data->gold));
    if (popupDaimondText) popupDaimondText->SetText(PopupAmount(data->diamond));
  }
  ClosePanelAfterDelay(popupScreen, 1);
  if (cash && data && data->soundFlag) cash->Play();
}

}  // namespace vx
