/*
 * Holds the shared state changes of missions: what a win adds to the profile, and what is removed
 * from the scene when a mission's objects go. Pay and MarkComplete alter the profile in memory,
 * and the caller saves. CopyExtension creates a mission's extension objects, and the Destroy
 * functions remove them along with the raw pointers kept in the game manager. NextTarget reads
 * those same lists to find where to go.
 */
#include "driving/MissionSupport.h"

#include <climits>
#include <cstdio>

#include "adverts/AdsManager.h"
#include "core/DataFactoryManager.h"
#include "driving/VX_AreaMission.h"
#include "driving/VX_GameManager.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "platform/shatter/ShatterBody.h"

namespace vx::mission {

std::string KindName(VX_Mission::MissionType kind) {
  const auto& names = EnumNames<VX_Mission::MissionType>::names;
  const auto i = static_cast<std::size_t>(kind);
  // A kind beyond the name table is given as its number, so a log line can still be written.
  return i < names.size() ? std::string(names[i]) : std::to_string(i);
}

std::string MissionLogLine(const char* what, const VX_Mission& m) {
  return std::string("Mission ") + what + ": " + KindName(m.missionType) + " " +
         std::to_string(m.ID);
}

std::string F2(float seconds) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", static_cast<double>(seconds));
  return b;
}

// Amounts of zero or less are ignored, so this can never take money away. A price type other than
// gold or diamonds pays nothing.
void Pay(const VX_Price& reward) {
  DataFactoryManager* d = DataFactoryManager::data;
  if (!d || reward.amount <= 0) return;
  int* total = reward.priceType == VX_Price::PriceType::Gold      ? &d->gold
               : reward.priceType == VX_Price::PriceType::Diamond ? &d->diamond
                                                                  : nullptr;
  // A total near the top stays at the top instead of wrapping to a debt.
  if (total) *total = *total > INT_MAX - reward.amount ? INT_MAX : *total + reward.amount;
}

// IDs count from 1 and the list from 0, so ID 5 sets entry 4 and makes a list of 3 grow to 5. IDs
// below 1, and kinds without a list, are ignored.
void MarkComplete(const VX_Mission& m) {
  std::vector<bool>* list = VX_AreaMission::CompletionList(m.missionType);
  if (!list || m.ID < 1) return;
  // The garage sizes the lists from the catalogue; a list that is still short grows rather
  // than losing the flag.
  const auto i = static_cast<std::size_t>(m.ID - 1);
  if (list->size() <= i) list->resize(i + 1, false);
  (*list)[i] = true;
}

void OfferDoubling(const std::vector<SceneObject*>& buttons, const VX_Price& reward) {
  AdsManager* ads = AdsManager::ads;
  for (SceneObject* b : buttons) {
    if (!b) continue;
    if (ads && ads->Is_DoubleAdReady()) {
      // The amount is stored before the button shows, so a press finds the right reward.
      ads->doubleRewardAmount = reward;
      b->Show();
    } else {
      b->Hide();
    }
  }
}

SceneObject* CopyExtension(Engine& engine, const std::string& name) {
  const std::string path = std::string(kExtensionFolder) + name;
  auto t = engine.resources().Load<Template>(path);
  if (!t) {
    engine.log().Error("Mission extension missing: " + path);
    return nullptr;
  }
  return engine.Copy(*t);
}

// The gates are children of the set and go with it, so the list is cleared in the same step to
// leave no dangling pointers. Calling it again does no harm, as the set is then null.
void DestroyCheckpoints(VX_GameManager& game) {
  if (game.checkPointSet) game.engine().Destroy(game.checkPointSet);
  game.checkPointSet = nullptr;
  game.checkpoints.clear();
}

void DestroyCrates(VX_GameManager& game) {
  if (game.CBS) game.engine().Destroy(game.CBS);
  game.CBS = nullptr;
  game.crates.clear();
}

void ClearMissionObjects(VX_GameManager& game) {
  DestroyCheckpoints(game);
  if (game.OBJ) game.engine().Destroy(game.OBJ);
  game.OBJ = nullptr;
  DestroyCrates(game);
}

// Shown checkpoints come first, and crates are looked at when there is none. On false, target is
// left untouched.
bool NextTarget(const VX_GameManager& game, Vec3 from, Vec3& target) {
  for (SceneObject* cp : game.checkpoints)
    if (cp->shownSelf()) {
      target = cp->transform().position();
      return true;
    }
  // -1 means no crate found yet, as a squared distance is never negative. Squares rank like the
  // distances themselves: crates 3 and 4 metres away compare as 9 and 16.
  float best = -1;
  for (ShatterBody* crate : game.crates) {
    if (crate->broken) continue;
    const Vec3 at = crate->transform().position();
    const float d = (at - from).SqrLength();
    if (best < 0 || d < best) best = d, target = at;
  }
  return best >= 0;
}

}  // namespace vx::mission
