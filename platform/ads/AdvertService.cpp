/*
 * Runs one advert at a time, moved on by the frame loop. Show puts a ready placement into showing_
 * and opens the screen; Close, ScreenGone or a scripted result seen in BeginFrame leads to End,
 * which sets the placement's next ready time and queues its callback in finished_. Callbacks are
 * called from BeginFrame alone, so a caller of Show never gets its answer inside that call.
 * Initialize has to succeed before a placement can become ready.
 */
#include "platform/ads/AdvertService.h"

#include <utility>

#include "engine/core/Engine.h"
#include "platform/ads/AdvertScreen.h"

namespace vx {

AdvertService::AdvertService(Engine& engine, AdvertSettings settings)
    : engine_(engine), settings_(std::move(settings)) {
  otherContent_.insert(settings_.otherContent.begin(), settings_.otherContent.end());
}

AdvertService::~AdvertService() = default;

AdvertService& AdvertService::Of(Engine& engine) {
  if (auto* s = engine.system<AdvertService>()) return *s;
  LoadedAdvertSettings loaded = LoadAdvertSettings(engine.dataFolder());
  for (const auto& w : loaded.warnings) engine.log().Error(w);
  return engine.AddSystem<AdvertService>(engine, std::move(loaded.settings));
}

double AdvertService::Now() const { return engine_.time().realTimeSinceLaunch(); }

bool AdvertService::Initialize(const std::string& gameId, bool testMode) {
  if (!IsValidAdvertGameId(gameId)) {
    engine_.log().Error("advert service: the game identifier \"" + gameId +
                        "\" is not a string of decimal digits; adverts stay off");
    return false;
  }
  // Only the test mode is taken over here; waits already running keep their times.
  if (initialized_ && gameId == gameId_) {
    testMode_ = testMode;
    return true;
  }
  initialized_ = true;
  gameId_ = gameId;
  testMode_ = testMode;
  initializedAt_ = Now();
  readyAt_.clear();
  return true;
}

bool AdvertService::IsReady(const std::string& placementId) const {
  if (!initialized_ || showing_ || placementId.empty()) return false;
  auto it = readyAt_.find(placementId);
  // Until one of its adverts has ended, a placement waits from initializedAt_: initialised at 10
  // with readySeconds 2, it is ready from 12.
  double at = it == readyAt_.end() ? initializedAt_ + settings_.readySeconds : it->second;
  // Real time summed from frame steps lands a hair off exact multiples.
  return Now() + 1e-6 >= at;
}

std::shared_ptr<AdvertContent> AdvertService::GetAdvertContent(
    const std::string& placementId) const {
  if (!IsReady(placementId)) return nullptr;
  auto c = std::make_shared<AdvertContent>();
  c->placementId = placementId;
  c->kind = otherContent_.contains(placementId) ? AdvertContent::Kind::Other
                                                : AdvertContent::Kind::ShowAdvert;
  return c;
}

void AdvertService::SetContentKind(const std::string& placementId, AdvertContent::Kind kind) {
  if (kind == AdvertContent::Kind::Other)
    otherContent_.insert(placementId);
  else
    otherContent_.erase(placementId);
}

void AdvertService::Show(const AdvertContent& content, FinishCallback onFinish) {
  // The set is asked again because the content may have been made before SetContentKind changed
  // the placement.
  const bool canShow = content.showsAdvert() && IsReady(content.placementId) &&
                       !otherContent_.contains(content.placementId);
  if (!canShow) {
    engine_.log().Error("advert service: nothing to show for \"" + content.placementId + "\"");
    // A refusal goes through the same queue as a real ending, and leaves the advert on screen and
    // the queued results untouched.
    finished_.push_back({std::move(onFinish), AdvertResult::Failed});
    return;
  }
  ++showCount_;
  Showing s;
  s.placementId = content.placementId;
  s.onFinish = std::move(onFinish);
  s.startedAt = Now();
  // A queued result serves one advert and goes before the one from the settings. With neither, the
  // advert waits for Close or ScreenGone.
  if (!queued_.empty()) {
    s.scripted = queued_.front();
    queued_.pop_front();
  } else {
    s.scripted = settings_.result;
  }
  showing_ = std::move(s);
  screen_ = &AdvertScreen::Open(engine_, *this, testMode_);
}

double AdvertService::secondsLeft() const {
  if (!showing_) return 0;
  double left = showing_->startedAt + settings_.advertSeconds - Now();
  return left > 0 ? left : 0;
}

void AdvertService::Close() {
  if (!showing_) return;
  // The tolerance matches IsReady: a countdown short of its end by a rounding error still counts
  // as Finished.
  End(secondsLeft() <= 1e-6 ? AdvertResult::Finished : AdvertResult::Skipped);
}

void AdvertService::ScreenGone(const SceneObject* screen) {
  if (screen != screen_) return;
  // Cleared before End, so that CloseScreen does not destroy an object that is already going away.
  screen_ = nullptr;
  if (showing_) End(AdvertResult::Skipped);
}

void AdvertService::End(AdvertResult result) {
  Showing s = std::move(*showing_);
  showing_.reset();
  // The wait counts from the closing, not from the start of the advert.
  readyAt_[s.placementId] = Now() + settings_.readySeconds;
  finished_.push_back({std::move(s.onFinish), result});
  CloseScreen();
}

void AdvertService::BeginFrame(Engine& /*engine*/) {
  if (showing_ && showing_->scripted) {
    // Failed ends the advert at the first frame start after Show; the other results wait for the
    // countdown. End queues the callback before the list is taken below, so it still runs in this
    // frame.
    if (*showing_->scripted == AdvertResult::Failed || secondsLeft() <= 1e-6)
      End(*showing_->scripted);
  }
  // Callbacks may show the next advert; those report from the next frame on.
  auto due = std::move(finished_);
  finished_.clear();
  for (auto& f : due)
    if (f.onFinish) f.onFinish(f.result);
}

void AdvertService::CloseScreen() {
  // The pointer is cleared before the object is destroyed, so a ScreenGone call for that object no
  // longer matches screen_ and is ignored.
  SceneObject* screen = std::exchange(screen_, nullptr);
  if (screen) engine_.Destroy(screen);
}

}  // namespace vx
