#pragma once
// The loading scene's component, and the one way to change scenes: LoadScene switches to the
// loading scene, which loads the target in the background behind a bar and a fading overlay
// and hands over when it is ready.
#include <memory>
#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/core/SceneManager.h"

namespace vx {

template <>
struct EnumNames<LoadMode> {
  static constexpr std::array<std::string_view, 2> names{"Single", "Additive"};
};
template <>
struct EnumNames<LoadPriority> {
  static constexpr std::array<std::string_view, 4> names{"Low", "BelowNormal", "Normal", "High"};
};

class LoadingScreenManager : public Component {
 public:
  static int sceneToLoad;        // -1: nothing asked for
  static int loadingSceneIndex;  // the loading scene's build index

  float waitOnLoadEnd = 0.25f;
  float fadeDuration = 0.25f;
  LoadMode loadSceneMode = LoadMode::Single;
  LoadPriority loadThreadPriority = LoadPriority::Normal;
  std::shared_ptr<SceneLoad> operation;
  std::string currentScene;  // the loading scene, by name

  // Asks for the scene at `levelNum`. Static calls take the engine they act on. A build index
  // with no scene is refused with an error line and changes nothing.
  static void LoadScene(Engine& engine, int levelNum);

  // What the bar shows: the load's progress, of which the driving scene gets 70 %.
  float barFill() const { return barFill_; }

  void OnFirstFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("waitOnLoadEnd", &LoadingScreenManager::waitOnLoadEnd)
        .field("fadeDuration", &LoadingScreenManager::fadeDuration)
        .field("loadSceneMode", &LoadingScreenManager::loadSceneMode)
        .field("loadThreadPriority", &LoadingScreenManager::loadThreadPriority);
  }

 private:
  Task LoadAsync(int levelNum);
  void SetBar(float fill);
  void ShowLoadingVisuals();
  void ShowCompletionVisuals();
  void FadeIn();
  void FadeOut();
  void SwitchOffAudioListener();

  float barFill_ = 0;
};

}  // namespace vx
