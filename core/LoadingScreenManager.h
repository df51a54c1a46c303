#pragma once
// The loading scene's component, and the one way to change scenes: LoadScene switches to the
// loading scene, which loads the target in the background behind a bar and a fading overlay
// and hands over when it is ready.
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vx {

class LoadingScreenManager : public Component {
 public:
  static int sceneToLoad;        // -1: nothing asked for
  static int loadingSceneIndex;  // the loading scene's build index

  Text* loadingText = nullptr;
  Image* progressBar = nullptr;  // filled image
  Image* fadeOverlay = nullptr;  // full screen; its alpha is faded in and out
  float waitOnLoadEnd = 0.25f;
  float fadeDuration = 0.25f;
  LoadMode loadSceneMode = LoadMode::Single;
  LoadPriority loadThreadPriority = LoadPriority::Normal;
  // The loading scene's audio listener, switched off before an additive hand-over so the
  // target's own listener is the only one.
  AudioListener* audioListener = nullptr;
  std::shared_ptr<SceneLoad> operation;
  std::string currentScene;  // the loading scene, by name

  // Asks for the scene at `levelNum`. Static calls take the engine they act on. A build index
  // with no scene is refused with an error line and changes nothing.
  static void LoadScene(Engine& engine, int levelNum);

  void OnFirstFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("loadingText", &LoadingScreenManager::loadingText)
        .field("progressBar", &LoadingScreenManager::progressBar)
        .field("fadeOverlay", &LoadingScreenManager::fadeOverlay)
        .field("waitOnLoadEnd", &LoadingScreenManager::waitOnLoadEnd)
        .field("fadeDuration", &LoadingScreenManager::fadeDuration)
        .field("loadSceneMode", &LoadingScreenManager::loadSceneMode)
        .field("loadThreadPriority", &LoadingScreenManager::loadThreadPriority)
        .field("audioListener", &LoadingScreenManager::audioListener);
  }

 private:
  Task LoadAsync(int levelNum);
  void SetBar(float fill);
  void Fade(float alpha);
};

}  // namespace vx
