// The garage's free rewards: the daily bonus and the diamond advert, both announced in the
// shared popup, and the developer's gold button.
#include <climits>
#include <string>

#include "adverts/AdsManager.h"
#include "core/DataFactoryManager.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiGroup.h"
#include "garage/VX_MainMenuManager.h"

namespace vx {

namespace {
constexpr int kDiamondDay = 10;  // this day and later pay diamonds and start the count over
constexpr int kDiamondDayReward = 20;
constexpr float kCollectedTileAlpha = 0.35f;
constexpr float kTodayTileScale = 1.3f;
constexpr int kMoneyPlusGold = 10000;

// A profile near the top of the range stays there instead of wrapping to a debt.
int SaturatingAdd(int total, int amount) {
  const long long sum = static_cast<long long>(total) + amount;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

void SetBadgeText(Image* badge, const std::string& text) {
  SceneObject* label = badge ? badge->object().child(0) : nullptr;
  if (Text* t = label ? label->Get<Text>() : nullptr) t->SetText(text);
}
}  // namespace

VX_Price VX_MainMenuManager::DailyReward(int day) {
  VX_Price p;
  if (day >= kDiamondDay) {
    p.priceType = VX_Price::PriceType::Diamond;
    p.amount = kDiamondDayReward;
  } else {
    p.priceType = VX_Price::PriceType::Gold;
    p.amount = 500 * (day < 0 ? 0 : day) + 500;
  }
  return p;
}

void VX_MainMenuManager::RewardDailyBonus() {
  DataFactoryManager* data = DataFactoryManager::data;
  if (!data) return;
  const int d = data->dayAttended;
  const VX_Price reward = DailyReward(d);
  const bool diamonds = reward.priceType == VX_Price::PriceType::Diamond;

  for (std::size_t i = 0; i < dailyRewardRects.size(); ++i) {
    UiRect* tile = dailyRewardRects[i];
    if (!tile) continue;
    const long long today = static_cast<long long>(d) - 1;
    const auto at = static_cast<long long>(i);
    const float scale = at == today ? kTodayTileScale : 1;
    tile->transform().SetLocalScale({scale, scale, scale});
    if (auto* group = tile->object().Get<UiGroup>())
      group->alpha = at < today ? kCollectedTileAlpha : 1;
  }

  // The bounce is held until the popup closes, when the counter shows the new total.
  if (Animator* counter = diamonds ? diamondUIAnim : goldUIAnim) {
    counter->SetEnabled(false);
    counter->SetTrigger("Jump");
  }
  SetOrbitPermit(false);
  if (popupMessageText) popupMessageText->SetText("daily reward\nday " + std::to_string(d));
  if (popupGoldAmountImage) popupGoldAmountImage->object().Hide();
  if (popupDiamondAmountImage) popupDiamondAmountImage->object().Hide();
  if (dailyRewardPopUpPanel) dailyRewardPopUpPanel->Show();
  if (popupScreen) popupScreen->Show();

  if (diamonds) {
    data->diamond = SaturatingAdd(data->diamond, reward.amount);
    data->dayAttended = 0;
  } else {
    data->gold = SaturatingAdd(data->gold, reward.amount);
  }
  data->Save();
}

void VX_MainMenuManager::ShowReward_1_Diamond() {
  if (AdsManager::ads) AdsManager::ads->ShowReward_Diamond();
  // Hidden for the whole delay from the press, whether or not the advert is then watched.
  nextDiamondAdTime = garageTime + diamondAdRechargeDelay;
}

void VX_MainMenuManager::DiamondRewardGained(int amount) {
  if (diamondUIAnim) {
    diamondUIAnim->SetEnabled(false);
    diamondUIAnim->SetTrigger("Jump");
  }
  SetOrbitPermit(false);
  if (popupMessageText) popupMessageText->SetText("ad reward gained");
  if (popupGoldAmountImage) popupGoldAmountImage->object().Hide();
  if (popupDiamondAmountImage) {
    popupDiamondAmountImage->object().Show();
    SetBadgeText(popupDiamondAmountImage, std::to_string(amount));
  }
  if (popupScreen) popupScreen->Show();
}

void VX_MainMenuManager::MoneyPlus() {
  DataFactoryManager* data = DataFactoryManager::data;
  if (!data) return;
  data->gold = SaturatingAdd(data->gold, kMoneyPlusGold);
  data->Save();
}

}  // namespace vx
