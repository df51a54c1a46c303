#pragma once
// The one component that talks to the rewarded-advert service: it sets the service up, tells the
// menus whether a placement has an advert ready, shows one when the player asks (waiting until
// the service has one), and pays for adverts watched to the end.
#include <memory>
#include <string>

#include "core/VX_Price.h"
#include "engine/content/TypeRegistry.h"
#include "platform/ads/AdvertResult.h"

namespace vx {

class AdvertService;

class AdsManager : public Component {
 public:
  static AdsManager* ads;

  // What a finished "rewardDouble" advert pays again; the driving scene sets it to the reward
  // of the mission it offers to double.
  VX_Price doubleRewardAmount;

  AdsManager() = default;
  // Copies (from a template) keep the authored settings, not the running tasks.
  AdsManager(const AdsManager& other)
      : Component(other), doubleRewardAmount(other.doubleRewardAmount), testMode(other.testMode) {}

  void Initialize();
  bool IsAdServiceInitialized() const;
  bool Is_DiamondAdReady() const;
  bool Is_GoldAdReady() const;
  bool Is_DoubleAdReady() const;
  void ShowReward_Diamond();
  void ShowReward_Gold();
  void ShowReward_Double();

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

  template <class B>
  static void Describe(B& t) {
    t.field("testMode", &AdsManager::testMode)
        .field("doubleRewardAmount", &AdsManager::doubleRewardAmount);
    t.op("Initialize", &AdsManager::Initialize);
    t.op("ShowReward_Diamond", &AdsManager::ShowReward_Diamond);
    t.op("ShowReward_Gold", &AdsManager::ShowReward_Gold);
    t.op("ShowReward_Double", &AdsManager::ShowReward_Double);
  }

 private:
  using FinishHandler = void (AdsManager::*)(AdvertResult);

  AdvertService& service() const;
  // The identifier from the data folder's settings, else from the shipped content.
  std::string ConfiguredGameId() const;
  void StartShow(const std::string& placement, TaskHandle& handle, FinishHandler onFinish);
  Task ShowAdWhenReady(std::string placement, TaskHandle* handle, FinishHandler onFinish);
  void AdFinished_Diamond(AdvertResult result);
  void AdFinished_Gold(AdvertResult result);
  void AdFinished_Double(AdvertResult result);
  // Tells the named controller, when it is there, through the operation it describes.
  void Report(const char* objectName, const char* op, std::span<const OpArg> args);

  std::string GameID;
  bool testMode = false;
  std::string Reward_Diamond = "rewardDiamond";
  std::string Reward_Gold = "rewardGold";
  std::string Reward_Double = "rewardDouble";
  TaskHandle thread_Diamond;
  TaskHandle thread_Gold;
  TaskHandle thread_Double;
  // The service may close an advert after this component is gone; its callbacks check this.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vx
