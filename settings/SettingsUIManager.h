#pragma once
// The settings screen: graphics quality, steering scheme, music and sound, all kept in the
// profile, and five buttons that open the game's web pages. The current choice of each group
// is shown by enlarging its button. It sits on the scene controller's object ("VX_MainMenu" in
// the garage, "GAME" in the city), which calls it by name.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"
#include "engine/math/Vec.h"

namespace vx {

class SettingsLinks;
class VehicleSettings;

class SettingsUIManager : public Component {
 public:
  static constexpr Vec3 kHighlightScale{1.15f, 1.15f, 1};
  static constexpr Vec3 kPlainScale{1, 1, 1};

  std::vector<SceneObject*> graphicsButtons;  // LOW, MID, HIGH
  std::vector<SceneObject*> controlsButtons;  // steering scheme 0, 1, 2
  std::vector<SceneObject*> musicOnOff;       // on, off
  std::vector<SceneObject*> soundOnOff;       // on, off
  std::vector<AudioSource*> musicSources;     // the players the music setting mutes
  // The driving controller's object when the screen sits in the city; its view distance follows
  // the graphics level.
  SceneObject* gameManager = nullptr;
  // Read from "Settings/Links" and the data folder's settings on first use.
  std::shared_ptr<SettingsLinks> links;

  SettingsUIManager() = default;
  // A copy keeps the bound fields and finds the vehicle settings again.
  SettingsUIManager(const SettingsUIManager& o);
  ~SettingsUIManager() override;

  void SetQualitySettings(const std::string& qname);
  void SetControls(int index);
  void MusicFlag(bool flag);
  void SoundFlag(bool flag);
  void SetupMusicSound();
  void RefreshSettingsScreen();
  void PrivacyPolicy();
  void Facebook();
  void Instagram();
  void Youtube();
  void Twitter();

  // The vehicle package's settings, fetched on first use and kept.
  VehicleSettings* vehicleSettings();

  void OnCreated() override { RefreshSettingsScreen(); }

  template <class B>
  static void Describe(B& t) {
    t.field("graphicsButtons", &SettingsUIManager::graphicsButtons)
        .field("controlsButtons", &SettingsUIManager::controlsButtons)
        .field("musicOnOff", &SettingsUIManager::musicOnOff)
        .field("soundOnOff", &SettingsUIManager::soundOnOff)
        .field("musicSources", &SettingsUIManager::musicSources)
        .field("gameManager", &SettingsUIManager::gameManager);
    t.op("SetQualitySettings", &SettingsUIManager::SetQualitySettings);
    t.op("SetControls", &SettingsUIManager::SetControls);
    t.op("MusicFlag", &SettingsUIManager::MusicFlag);
    t.op("SoundFlag", &SettingsUIManager::SoundFlag);
    t.op("SetupMusicSound", &SettingsUIManager::SetupMusicSound);
    t.op("RefreshSettingsScreen", &SettingsUIManager::RefreshSettingsScreen);
    t.op("PrivacyPolicy", &SettingsUIManager::PrivacyPolicy);
    t.op("Facebook", &SettingsUIManager::Facebook);
    t.op("Instagram", &SettingsUIManager::Instagram);
    t.op("Youtube", &SettingsUIManager::Youtube);
    t.op("Twitter", &SettingsUIManager::Twitter);
  }

 private:
  void Open(std::string SettingsLinks::*address, const char* page);
  std::shared_ptr<VehicleSettings> vehicleSettings_;
};

}  // namespace vx
