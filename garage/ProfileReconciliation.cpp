/*
 * Reloads the profile, then appends whatever wheel flags, car records and mission flags it lacks
 * against the catalogue, writing it back after each kind of growth. The five mission lists are
 * reached through a table of member pointers, so one loop serves them all. Padding goes on the
 * end, so existing entries keep their index.
 */
#include "garage/ProfileReconciliation.h"

#include "core/DataFactoryManager.h"
#include "core/VX_Cars.h"
#include "engine/core/Engine.h"

namespace vx {
namespace {
struct MissionKind {
  std::vector<bool> DataFactoryManager::*list;
  const char* detected;
  const char* set;
};
// Rows must stay in the order of CatalogueSizes::missions, because one index picks both the list
// here and its wanted length there.
constexpr std::array<MissionKind, 5> kKinds{{
    {&DataFactoryManager::speedCameraComplete, "New Speed Camera Mission Detected!",
     "New Speed Camera Mission Set!"},
    {&DataFactoryManager::timeRunComplete, "New Time Run Mission Detected!",
     "New Time Run Mission Set!"},
    {&DataFactoryManager::parkourComplete, "New Parkour Mission Detected!",
     "New Parkour Mission Set!"},
    {&DataFactoryManager::driftComplete, "New Drift Mission Detected!", "New Drift Mission Set!"},
    {&DataFactoryManager::crateBustComplete, "New Crate Bust Mission Detected!",
     "New Crate Bust Mission Set!"},
}};
}  // namespace

void SetupDataFactory(DataFactoryManager& data, const VX_Cars& catalogue,
                      const CatalogueSizes& sizes) {
  Log& log = data.log();
  if (data.recordSave) data.Save();
  data.Load();
  if (data.recordSave) return;

  if (data.totalWheel < sizes.wheels) {
    // The shortfall comes from the stored total, not from each car's own list: a total of 10
    // against 12 wheels gives every car two false flags.
    for (auto& car : data.cars)
      car.wheelFlags().insert(car.wheelFlags().end(),
                              static_cast<std::size_t>(sizes.wheels - data.totalWheel), false);
    // Raised only after the loop, which still needs the old total.
    data.totalWheel = sizes.wheels;
    data.Save();
  }

  const int carCount = static_cast<int>(catalogue.cars.size());
  if (static_cast<int>(data.cars.size()) < carCount) {
    log.Info("New Car Detected!");
    // Record k is built from catalogue entry k, so both lists share indices: 3 records against 5
    // entries adds 3 and 4.
    for (int k = static_cast<int>(data.cars.size()); k < carCount; ++k) {
      const auto& entry = catalogue.cars[static_cast<std::size_t>(k)];
      data.cars.emplace_back(entry);
      log.Info(entry.Name + " Set!");
    }
    data.Save();
  }

  for (std::size_t kind = 0; kind < kKinds.size(); ++kind) {
    std::vector<bool>& flags = data.*kKinds[kind].list;
    const int wanted = sizes.missions[kind];
    if (static_cast<int>(flags.size()) >= wanted) continue;
    log.Info(kKinds[kind].detected);
    while (static_cast<int>(flags.size()) < wanted) {
      flags.push_back(false);
      log.Info(kKinds[kind].set);
    }
    data.Save();
  }
}

}  // namespace vx
