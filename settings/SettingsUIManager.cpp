/*
 * Applies the player's choices, stores them in the profile and shows them by scaling the chosen
 * buttons. Most setters follow one path: change the live system, write the profile and save it,
 * then refresh the highlights from the profile. The music and sound flags are stored first,
 * because applying them reads the profile back. Without a profile store the setters log an error
 * and carry on, and no button is highlighted.
 */
#include "settings/SettingsUIManager.h"

#include "core/DataFactoryManager.h"
#include "engine/app/Application.h"
#include "engine/app/QualitySettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "platform/vehicle/VehicleSettings.h"
#include "settings/SettingsLinks.h"

namespace vx {
namespace {

// The position of a name is the index of its button in `graphicsButtons`: "MID" highlights button
// 1.
constexpr const char* kLevelNames[] = {"LOW", "MID", "HIGH"};

// Plain scale for every button of the group, the highlight for button `chosen` (none when it
// is outside the group).
void Highlight(const std::vector<SceneObject*>& group, int chosen) {
  // Null entries are skipped but still count, so the later buttons keep their indices.
  for (std::size_t i = 0; i < group.size(); ++i)
    if (SceneObject* b = group[i])
      b->transform().SetLocalScale(static_cast<int>(i) == chosen
                                       ? SettingsUIManager::kHighlightScale
                                       : SettingsUIManager::kPlainScale);
}

// May return null after logging, so every caller checks the result before writing.
DataFactoryManager* Profile(Log& log, const char* what) {
  DataFactoryManager* data = DataFactoryManager::data;
  if (!data) log.Error(std::string("settings: no profile store to keep the ") + what + " in");
  return data;
}

}  // namespace

// `vehicleSettings_` is left out, so a copy fetches its own on first use.
SettingsUIManager::SettingsUIManager(const SettingsUIManager& o)
    : Component(o),
      graphicsButtons(o.graphicsButtons),
      controlsButtons(o.controlsButtons),
      musicOnOff(o.musicOnOff),
      soundOnOff(o.soundOnOff),
      musicSources(o.musicSources),
      gameManager(o.gameManager),
      links(o.links) {}

SettingsUIManager::~SettingsUIManager() = default;

VehicleSettings* SettingsUIManager::vehicleSettings() {
  if (!vehicleSettings_) vehicleSettings_ = VehicleSettings::Instance(engine());
  return vehicleSettings_.get();
}

void SettingsUIManager::RefreshSettingsScreen() {
  const DataFactoryManager* data = DataFactoryManager::data;
  // -1 matches no button, so a missing profile or an unlisted level name leaves the whole group
  // plain.
  int level = -1;
  for (int i = 0; data && i < 3; ++i)
    if (data->graphicsLevel == kLevelNames[i]) level = i;
  Highlight(graphicsButtons, level);
  Highlight(controlsButtons, data ? data->control : -1);
  // In the on/off groups button 0 stands for on and button 1 for off.
  Highlight(musicOnOff, data ? (data->musicFlag ? 0 : 1) : -1);
  Highlight(soundOnOff, data ? (data->soundFlag ? 0 : 1) : -1);
}

void SettingsUIManager::SetQualitySettings(const std::string& qname) {
  QualitySettings& quality = QualitySettings::Of(engine());
  const std::vector<std::string> names = quality.names();
  bool found = false;
  // Stops at the first level with this name. An unknown name changes neither quality nor profile,
  // yet the screen and the camera view are still refreshed.
  for (std::size_t i = 0; i < names.size() && !found; ++i) {
    if (names[i] != qname) continue;
    found = true;
    quality.SetLevel(static_cast<int>(i), true);
    DataFactoryManager* data = Profile(log(), "graphics level");
    // Saves only when the level differs from the stored one, so choosing the current level again
    // writes nothing.
    if (data && data->graphicsLevel != qname) {
      data->graphicsLevel = qname;
      data->Save();
    }
  }
  if (!found) log().Error("settings: no quality level is named \"" + qname + "\"");
  RefreshSettingsScreen();
  if (gameManager && !gameManager->Call("RefreshCameraView"))
    log().Error("settings: \"" + gameManager->name() + "\" cannot refresh its camera view");
}

void SettingsUIManager::SetControls(int index) {
  if (index < 0 || index > 2) {
    // Only a damaged profile holds another scheme; the buttons scheme is the safe one.
    log().Error("settings: steering scheme " + std::to_string(index) +
                " is not one of 0, 1, 2; using 0");
    index = 0;
  }
  // At most one of the two is true: 1 gives tilt, 2 the wheel, and 0 clears both, which leaves the
  // buttons scheme.
  if (VehicleSettings* vs = vehicleSettings()) {
    vs->tiltSteering = index == 1;
    vs->steeringWheel = index == 2;
  }
  if (DataFactoryManager* data = Profile(log(), "steering scheme")) {
    data->control = index;
    data->Save();
  }
  RefreshSettingsScreen();
}

void SettingsUIManager::MusicFlag(bool flag) {
  if (DataFactoryManager* data = Profile(log(), "music setting")) {
    data->musicFlag = flag;
    data->Save();
  }
  // SetupMusicSound takes the flag from the profile, not from the argument, so it must run after
  // the store above.
  SetupMusicSound();
  RefreshSettingsScreen();
}

void SettingsUIManager::SoundFlag(bool flag) {
  if (DataFactoryManager* data = Profile(log(), "sound setting")) {
    data->soundFlag = flag;
    data->Save();
  }
  SetupMusicSound();
  RefreshSettingsScreen();
}

// Sound is switched through the global listener volume, music by muting each listed source. The
// two stay independent only for music sources that ignore the listener volume, as MusicIdentifier
// sets them to do. A missing profile counts as both on.
void SettingsUIManager::SetupMusicSound() {
  const DataFactoryManager* data = DataFactoryManager::data;
  const bool sound = !data || data->soundFlag;
  const bool music = !data || data->musicFlag;
  if (auto* audio = engine().system<AudioSystem>()) audio->SetListenerVolume(sound ? 1.0f : 0.0f);
  for (AudioSource* s : musicSources)
    if (s) s->mute = !music;
}

// `address` picks which member of the links to open, so all pages share this one path. The links
// are loaded on first use and then kept, so later edits to the settings file do not reach this
// manager.
void SettingsUIManager::Open(std::string SettingsLinks::*address, const char* page) {
  if (!links) links = SettingsLinks::Load(engine());
  const std::string& url = (*links).*address;
  if (url.empty()) {
    log().Error(std::string("settings: no address is set for the ") + page);
    return;
  }
  Application::Of(engine()).OpenUrl(url);
}

void SettingsUIManager::PrivacyPolicy() {
  Open(&SettingsLinks::privacyPolicy, "privacy policy page");
}
void SettingsUIManager::Facebook() { Open(&SettingsLinks::facebook, "Facebook page"); }
void SettingsUIManager::Instagram() { Open(&SettingsLinks::instagram, "Instagram profile"); }
void SettingsUIManager::Youtube() { Open(&SettingsLinks::youtube, "YouTube channel"); }
void SettingsUIManager::Twitter() { Open(&SettingsLinks::twitter, "Twitter profile"); }

}  // namespace vx
