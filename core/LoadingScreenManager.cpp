#include "core/LoadingScreenManager.h"

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vx {

int LoadingScreenManager::sceneToLoad = -1;
int LoadingScreenManager::loadingSceneIndex = 1;

namespace {
// The driving scene streams its city areas after activation and fills the rest itself.
constexpr int kDrivingScene = 3;
constexpr float kDrivingShare = 0.7f;
// A held load reports this much when it is ready to be activated.
constexpr float kReadyToActivate = 0.9f;
}  // namespace

void LoadingScreenManager::LoadScene(Engine& engine, int levelNum) {
  if (engine.scenes().NameOf(levelNum).empty()) {
    engine.log().Error("LoadScene: no scene at build index " + std::to_string(levelNum));
    return;
  }
  engine.SetTimeScale(1);
  engine.scenes().SetPriority(LoadPriority::High);
  sceneToLoad = levelNum;
  engine.scenes().Load(loadingSceneIndex, LoadMode::Single);
}

void LoadingScreenManager::OnFirstFrame() {
  if (sceneToLoad < 0) return;
  if (fadeOverlay) fadeOverlay->object().Show();
  if (Scene* s = engine().scenes().active()) currentScene = s->name();
  StartTask(LoadAsync(sceneToLoad));
}

Task LoadingScreenManager::LoadAsync(int levelNum) {
  SetBar(0);
  if (loadingText) loadingText->SetText("loading");
  co_await NextFrame();
  Fade(0);
  SceneManager& scenes = engine().scenes();
  scenes.SetPriority(loadThreadPriority);
  operation = scenes.LoadAsync(levelNum, loadSceneMode);
  const bool single = loadSceneMode == LoadMode::Single;
  if (single) operation->SetAllowActivation(false);
  const float share = sceneToLoad == kDrivingScene ? kDrivingShare : 1.0f;
  float lastProgress = 0;
  auto done = [&] {
    return single ? operation->progress() >= kReadyToActivate : operation->isDone();
  };
  while (!done()) {
    co_await NextFrame();
    if (operation->progress() != lastProgress) {
      SetBar(operation->progress() * share);
      lastProgress = operation->progress();
    }
  }
  // A held load never finishes by itself, and a finished additive one leaves its scene loaded;
  // otherwise the scene file was missing or broken. Staying on this screen beats handing over
  // to nothing.
  if (single ? operation->isDone() : !scenes.Find(operation->sceneName())) {
    log().Error("loading screen: scene \"" + operation->sceneName() + "\" could not be loaded");
    if (loadingText) loadingText->SetText("loading failed");
    co_return;
  }
  if (!single && audioListener) audioListener->SetEnabled(false);
  SetBar(share);
  co_await Seconds(waitOnLoadEnd);
  Fade(1);
  co_await Seconds(fadeDuration);
  if (single)
    operation->SetAllowActivation(true);
  else
    scenes.Unload(currentScene);
}

void LoadingScreenManager::SetBar(float fill) {
  if (progressBar) progressBar->SetFillAmount(fill);
}

// The overlay fades in real time: the hand-over may start from a paused game.
void LoadingScreenManager::Fade(float alpha) {
  if (fadeOverlay) fadeOverlay->CrossFadeAlpha(alpha, fadeDuration, true);
}

}  // namespace vx
