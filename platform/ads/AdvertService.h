#pragma once
// The rewarded-advert service. Once initialised with the game's identifier, each placement
// becomes ready `readySeconds` of real time later, and again that long after each of its adverts
// has closed. Showing an advert puts a full-screen advert with a countdown and a close button on
// the screen; closing it before the countdown ends is Skipped, after it Finished. An advert that
// cannot be shown reports Failed. A scripted result (settings or QueueResult) closes the next
// advert by itself at the end of its countdown. Every finish callback runs once, on the main
// thread, at the start of the frame after the advert closed.
//
// One service per engine, made on first use from the data folder's settings; a test adds its own
// first:  engine.AddSystem<AdvertService>(engine, settings);
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "platform/ads/AdvertContent.h"
#include "platform/ads/AdvertResult.h"
#include "platform/ads/AdvertSettings.h"

namespace vx {

class Engine;
class SceneObject;

class AdvertService : public EngineSystem {
 public:
  using FinishCallback = std::function<void(AdvertResult)>;

  AdvertService(Engine& engine, AdvertSettings settings);
  ~AdvertService() override;
  static AdvertService& Of(Engine& engine);

  // False (with an error line) for an identifier that is not decimal digits. Initialising again
  // with the same identifier changes nothing; another identifier starts over.
  bool Initialize(const std::string& gameId, bool testMode);
  bool IsInitialized() const { return initialized_; }
  bool testMode() const { return testMode_; }
  const std::string& gameId() const { return gameId_; }

  bool IsReady(const std::string& placementId) const;
  // The placement's content while it is ready; null otherwise.
  std::shared_ptr<AdvertContent> GetAdvertContent(const std::string& placementId) const;
  // Shows advert-showing content of a ready placement; anything else reports Failed.
  void Show(const AdvertContent& content, FinishCallback onFinish);

  // --- the advert on screen ---
  bool showing() const { return showing_.has_value(); }
  std::string showingPlacement() const { return showing_ ? showing_->placementId : ""; }
  double secondsLeft() const;
  // The close button.
  void Close();
  // The screen's objects went away while it was on (shutdown took them): the advert is over.
  void ScreenGone(const SceneObject* screen);
  SceneObject* screen() const { return screen_; }

  // --- scripting and tests ---
  // The next advert shown closes by itself with this result (Failed at once).
  void QueueResult(AdvertResult result) { queued_.push_back(result); }
  void SetContentKind(const std::string& placementId, AdvertContent::Kind kind);
  int showCount() const { return showCount_; }
  const AdvertSettings& settings() const { return settings_; }

  void BeginFrame(Engine& engine) override;

 private:
  struct Showing {
    std::string placementId;
    FinishCallback onFinish;
    double startedAt = 0;
    std::optional<AdvertResult> scripted;
  };
  struct Finished {
    FinishCallback onFinish;
    AdvertResult result;
  };
  double Now() const;
  void End(AdvertResult result);
  void CloseScreen();

  Engine& engine_;
  AdvertSettings settings_;
  bool initialized_ = false;
  bool testMode_ = false;
  std::string gameId_;
  double initializedAt_ = 0;
  std::map<std::string, double> readyAt_;  // placements that have shown an advert
  std::set<std::string> otherContent_;
  std::optional<Showing> showing_;
  std::vector<Finished> finished_;
  std::deque<AdvertResult> queued_;
  SceneObject* screen_ = nullptr;
  int showCount_ = 0;
};

}  // namespace vx
