/*
 * Takes a rewarded advert from the button press to the payout. A press starts a task that waits
 * frame by frame until the service is ready for the placement, then shows the advert; the result
 * comes back to the handler chosen at the press, which pays only for a finished one. Payouts go
 * into the shared profile and are saved at once, while controllers in the current scene are told
 * by object name and may be absent.
 */
#include "adverts/AdsManager.h"

#include <array>
#include <climits>

#include "adverts/AdsConfig.h"
#include "core/DataFactoryManager.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "platform/ads/AdvertService.h"

namespace vx {

AdsManager* AdsManager::ads = nullptr;

namespace {
// A profile near the top of the range stays there instead of wrapping to a debt.
int SaturatingAdd(int total, int amount) {
  // Widened before adding, since overflow of a plain int is undefined: INT_MAX - 100 plus 250
  // comes out as INT_MAX.
  const long long sum = static_cast<long long>(total) + amount;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}
}  // namespace

void AdsManager::OnCreated() {
  // The first instance claims `ads` and outlives its scene; a later one, met when a scene holding
  // the component loads again, destroys its whole object.
  if (!ads) {
    engine().KeepAcrossScenes(object());
    ads = this;
  } else if (ads != this) {
    engine().Destroy(&object());
  }
}

void AdsManager::OnFirstFrame() {
  if (testMode) log().Error("Vantor Ads Test Mode Enabled! Please Disable For Release Build.");
  GameID = ConfiguredGameId();
  service().Initialize(GameID, testMode);
}

void AdsManager::OnDestroyed() {
  *alive_ = false;
  // A duplicate on its way out must leave the pointer to the surviving instance alone.
  if (ads == this) ads = nullptr;
}

AdvertService& AdsManager::service() const { return AdvertService::Of(engine()); }

// Falls through to an empty string when neither the settings nor the content asset supplies an
// identifier.
std::string AdsManager::ConfiguredGameId() const {
  if (!service().settings().gameId.empty()) return service().settings().gameId;
  if (auto config = engine().resources().Load<AdsConfig>(AdsConfig::kPath)) return config->gameId;
  return {};
}

void AdsManager::Initialize() {
  // An identifier found earlier is kept; only an empty one is looked up again.
  if (GameID.empty()) GameID = ConfiguredGameId();
  service().Initialize(GameID, testMode);
}

bool AdsManager::IsAdServiceInitialized() const { return service().IsInitialized(); }
bool AdsManager::Is_DiamondAdReady() const { return service().IsReady(Reward_Diamond); }
bool AdsManager::Is_GoldAdReady() const { return service().IsReady(Reward_Gold); }
bool AdsManager::Is_DoubleAdReady() const { return service().IsReady(Reward_Double); }

void AdsManager::ShowReward_Diamond() {
  StartShow(Reward_Diamond, thread_Diamond, &AdsManager::AdFinished_Diamond);
}
void AdsManager::ShowReward_Gold() {
  StartShow(Reward_Gold, thread_Gold, &AdsManager::AdFinished_Gold);
}
void AdsManager::ShowReward_Double() {
  StartShow(Reward_Double, thread_Double, &AdsManager::AdFinished_Double);
}

void AdsManager::StartShow(const std::string& placement, TaskHandle& handle,
                           FinishHandler onFinish) {
  if (handle) return;  // one waiting task per placement; later presses change nothing
  // The task gets the handle's address so that it can empty it as its last step, which lets the
  // next press start a new task.
  handle = StartTask(ShowAdWhenReady(placement, &handle, onFinish));
}

Task AdsManager::ShowAdWhenReady(std::string placement, TaskHandle* handle,
                                 FinishHandler onFinish) {
  AdvertService& svc = service();
  while (!svc.IsReady(placement)) co_await NextFrame();
  // Without content to show, nothing is shown or paid, but the handle is still emptied below.
  auto content = svc.GetAdvertContent(placement);
  if (content && content->showsAdvert()) {
    std::weak_ptr<bool> alive = alive_;
    // The flag is tested before `this` is touched, because the result may arrive after the
    // component is destroyed.
    svc.Show(*content, [this, alive, onFinish](AdvertResult result) {
      if (auto a = alive.lock(); a && *a) (this->*onFinish)(result);
    });
  }
  co_await NextFrame();
  *handle = {};
}

void AdsManager::Report(const char* objectName, const char* op, std::span<const OpArg> args) {
  SceneObject* target = engine().Find(objectName);
  if (!target) return;  // the player left that scene while the advert played
  if (!target->Call(op, args))
    log().Error(std::string("AdsManager: \"") + objectName + "\" has no operation " + op);
}

void AdsManager::AdFinished_Diamond(AdvertResult result) {
  if (result != AdvertResult::Finished) return;
  // The menu first: its popup shows the amount and the new total appears when it closes.
  const std::array<OpArg, 1> args{1};
  Report("VX_MainMenu", "DiamondRewardGained", args);
  DataFactoryManager* d = DataFactoryManager::data;
  if (!d) {
    log().Error("AdsManager: no profile to pay the diamond advert into");
    return;
  }
  d->diamond = SaturatingAdd(d->diamond, 1);
  d->Save();
}

void AdsManager::AdFinished_Gold(AdvertResult result) {
  if (result != AdvertResult::Finished) return;
  // The 250 announced here and the 250 paid below are separate literals and have to change
  // together.
  const std::array<OpArg, 2> args{std::string("ad reward gained"), 250};
  Report("GAME", "GoldRewardGained", args);
  DataFactoryManager* d = DataFactoryManager::data;
  if (!d) {
    log().Error("AdsManager: no profile to pay the gold advert into");
    return;
  }
  d->gold = SaturatingAdd(d->gold, 250);
  d->Save();
}

void AdsManager::AdFinished_Double(AdvertResult result) {
  if (result != AdvertResult::Finished) return;
  DataFactoryManager* d = DataFactoryManager::data;
  if (!d) {
    log().Error("AdsManager: no profile to pay the doubled reward into");
  } else {
    // With 1000 gold and a reward of 300 gold the profile goes to 1300; a price type other than
    // these two adds nothing.
    if (doubleRewardAmount.priceType == VX_Price::PriceType::Diamond)
      d->diamond = SaturatingAdd(d->diamond, doubleRewardAmount.amount);
    else if (doubleRewardAmount.priceType == VX_Price::PriceType::Gold)
      d->gold = SaturatingAdd(d->gold, doubleRewardAmount.amount);
    d->Save();
  }
  // Sent after the payout, so whatever GAME refreshes can already read the new total.
  Report("GAME", "RefreshDoubleReward", {});
}

}  // namespace vx
