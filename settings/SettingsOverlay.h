#pragma once
// The settings screen as a template: its buttons call this component, on the screen's root,
// which passes each choice on to the scene's SettingsUIManager. That one sits on the scene
// controller's object, outside the template, so it is found when needed: the object bound in
// `settings`, else the shown object named `settingsObject`, else the first SettingsUIManager
// of the loaded scenes. The screen also hands the manager its highlight buttons (for the
// groups the manager has none bound for) and refreshes them whenever it is shown.
#include <string>
#include <vector>

#include "engine/content/TypeRegistry.h"

namespace vx {

class SettingsUIManager;

class SettingsOverlay : public Component {
 public:
  SceneObject* settings = nullptr;
  std::string settingsObject = "VX_MainMenu";
  // The controller's operation that closes the screen (it also gives the camera orbit back).
  std::string closeOp = "CloseSettingsScreen";
  std::vector<SceneObject*> graphicsButtons;
  std::vector<SceneObject*> controlsButtons;
  std::vector<SceneObject*> musicOnOff;
  std::vector<SceneObject*> soundOnOff;

  // Null (with an error line when `report`) when the scene has none.
  SettingsUIManager* Manager(bool report = true);

  void SetQualitySettings(const std::string& qname);
  void SetControls(int index);
  void MusicFlag(bool flag);
  void SoundFlag(bool flag);
  void PrivacyPolicy();
  void Facebook();
  void Instagram();
  void Youtube();
  void Twitter();
  void Close();

  void OnActivated() override;

  template <class B>
  static void Describe(B& t) {
    t.field("settings", &SettingsOverlay::settings)
        .field("settingsObject", &SettingsOverlay::settingsObject)
        .field("closeOp", &SettingsOverlay::closeOp)
        .field("graphicsButtons", &SettingsOverlay::graphicsButtons)
        .field("controlsButtons", &SettingsOverlay::controlsButtons)
        .field("musicOnOff", &SettingsOverlay::musicOnOff)
        .field("soundOnOff", &SettingsOverlay::soundOnOff);
    t.op("SetQualitySettings", &SettingsOverlay::SetQualitySettings);
    t.op("SetControls", &SettingsOverlay::SetControls);
    t.op("MusicFlag", &SettingsOverlay::MusicFlag);
    t.op("SoundFlag", &SettingsOverlay::SoundFlag);
    t.op("PrivacyPolicy", &SettingsOverlay::PrivacyPolicy);
    t.op("Facebook", &SettingsOverlay::Facebook);
    t.op("Instagram", &SettingsOverlay::Instagram);
    t.op("Youtube", &SettingsOverlay::Youtube);
    t.op("Twitter", &SettingsOverlay::Twitter);
    t.op("Close", &SettingsOverlay::Close);
  }

 private:
  SceneObject* Target();
};

}  // namespace vx
