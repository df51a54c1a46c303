/*
 * Forwards the settings screen's buttons to a manager looked up afresh on each call, so no pointer
 * to it is kept between calls. Each lookup through Manager also fills the manager's empty button
 * groups, which is why opening the screen is enough for its highlights to be refreshed.
 */
#include "settings/SettingsOverlay.h"

#include "engine/core/Engine.h"
#include "settings/SettingsUIManager.h"

namespace vx {

// A bound `settings` object is returned unchecked, while the named object counts only if it
// carries a manager; otherwise the search goes on to the first manager found.
SceneObject* SettingsOverlay::Target() {
  if (settings) return settings;
  if (SceneObject* named = engine().Find(settingsObject); named && named->Get<SettingsUIManager>())
    return named;
  if (auto* any = engine().FindComponent<SettingsUIManager>()) return &any->object();
  return nullptr;
}

SettingsUIManager* SettingsOverlay::Manager(bool report) {
  SceneObject* target = Target();
  SettingsUIManager* m = target ? target->Get<SettingsUIManager>() : nullptr;
  if (!m) {
    if (report)
      log().Error("settings screen \"" + object().name() + "\": no SettingsUIManager on \"" +
                  (target ? target->name() : settingsObject) + "\"");
    return nullptr;
  }
  // Only an empty group is filled, so buttons bound on the manager, or adopted earlier, stay in
  // place.
  auto adopt = [](std::vector<SceneObject*>& theirs, const std::vector<SceneObject*>& mine) {
    if (theirs.empty()) theirs = mine;
  };
  adopt(m->graphicsButtons, graphicsButtons);
  adopt(m->controlsButtons, controlsButtons);
  adopt(m->musicOnOff, musicOnOff);
  adopt(m->soundOnOff, soundOnOff);
  return m;
}

// While a scene goes live its controller may not be shown yet; the screen is refreshed again
// each time it opens.
void SettingsOverlay::OnActivated() {
  // Finding no manager is no error at this point, so the lookup is silent; a button press reports
  // it.
  if (SettingsUIManager* m = Manager(false)) m->RefreshSettingsScreen();
}

void SettingsOverlay::SetQualitySettings(const std::string& qname) {
  if (auto* m = Manager()) m->SetQualitySettings(qname);
}
void SettingsOverlay::SetControls(int index) {
  if (auto* m = Manager()) m->SetControls(index);
}
void SettingsOverlay::MusicFlag(bool flag) {
  if (auto* m = Manager()) m->MusicFlag(flag);
}
void SettingsOverlay::SoundFlag(bool flag) {
  if (auto* m = Manager()) m->SoundFlag(flag);
}
void SettingsOverlay::PrivacyPolicy() {
  if (auto* m = Manager()) m->PrivacyPolicy();
}
void SettingsOverlay::Facebook() {
  if (auto* m = Manager()) m->Facebook();
}
void SettingsOverlay::Instagram() {
  if (auto* m = Manager()) m->Instagram();
}
void SettingsOverlay::Youtube() {
  if (auto* m = Manager()) m->Youtube();
}
void SettingsOverlay::Twitter() {
  if (auto* m = Manager()) m->Twitter();
}

void SettingsOverlay::Close() {
  SceneObject* target = Target();
  // Close goes to the target object by operation name and needs no SettingsUIManager on it. If the
  // call is not answered, the screen hides itself so that the player is not stuck in it.
  if (target && target->Call(closeOp)) return;
  log().Error("settings screen \"" + object().name() + "\": nothing answers \"" + closeOp +
              "\"; the screen hides itself");
  object().Hide();
}

}  // namespace vx
