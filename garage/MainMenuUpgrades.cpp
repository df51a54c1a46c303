// The upgrade screen: five upgrades per owned car, each level doubling that upgrade's price.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/DataFactoryManager.h"
#include "core/WorldManager.h"
#include "engine/core/Engine.h"
#include "garage/VX_MainMenuManager.h"

namespace vx {

namespace {
// Engine, turbo, suspension, brake, wheel: the order of the star groups, slots and base prices.
constexpr std::int32_t DataCars::*kLevels[VX_MainMenuManager::kUpgradeCount] = {
    &DataCars::engineLevel, &DataCars::turboLevel, &DataCars::suspensionLevel,
    &DataCars::brakeLevel, &DataCars::wheelLevel};
}  // namespace

int VX_MainMenuManager::UpgradePrice(int baseAmount, float multiplier, int level) {
  // The product in single precision, its fraction cut off; then doubled once per level bought.
  // Amounts past what an int holds stay at the top instead of wrapping.
  std::int64_t amount = static_cast<std::int64_t>(static_cast<float>(baseAmount) * multiplier);
  for (int i = 0; i < level && amount < INT_MAX; ++i) amount *= 2;
  return amount > INT_MAX ? INT_MAX : static_cast<int>(amount);
}

void VX_MainMenuManager::OpenUpgradeScreen() {
  if (!CarOnShowOwned()) return;
  CloseMainScreen();
  if (upgradeScreen) upgradeScreen->Show();
  RefreshUpgradeUI();
}

void VX_MainMenuManager::RefreshUpgradeUI() {
  const DataCars* rec = CurrentRecord();
  const WorldManager* world = WorldManager::world;
  if (!rec || !world) return;
  const std::size_t groups = std::min<std::size_t>(kUpgradeCount, upgradeStarGroups.size());
  for (std::size_t i = 0; i < groups; ++i) {
    Transform* group = upgradeStarGroups[i];
    if (!group) continue;
    const int level = rec->*kLevels[i];
    SceneObject& g = group->object();
    for (int k = 0; k < g.childCount(); ++k)
      if (auto* star = g.child(k)->Get<Image>())
        star->SetSprite(world->upgradeStars[k < level ? 1 : 0]);
  }
  RefreshUpgradePrices();
}

void VX_MainMenuManager::RefreshUpgradePrices() {
  const DataCars* rec = CurrentRecord();
  const VX_Cars::Cars* entry = CatalogueEntry(currentCarIndex);
  const WorldManager* world = WorldManager::world;
  if (!rec || !entry || !world) return;
  upgradePrices.resize(kUpgradeCount);
  for (std::size_t i = 0; i < kUpgradeCount; ++i) {
    const int level = rec->*kLevels[i];
    VX_Price& slot = upgradePrices[i];
    slot.amount =
        UpgradePrice(world->upgradePrices[i].amount, entry->initialUpgradeCostMultiplier, level);
    Image* label = i < upgradePriceImages.size() ? upgradePriceImages[i] : nullptr;
    if (!label) continue;
    if (level < kPriceShownBelowLevel) {
      label->object().Show();
      world->UpdatePriceText(slot, label);
    } else {
      label->object().Hide();
    }
  }
}

void VX_MainMenuManager::BuyUpgrade(int slot) {
  DataCars* rec = CurrentRecord();
  const WorldManager* world = WorldManager::world;
  if (!rec || !world || slot < 0 || static_cast<std::size_t>(slot) >= kUpgradeCount) return;
  upgradePrices.resize(kUpgradeCount);
  std::int32_t& level = rec->*kLevels[static_cast<std::size_t>(slot)];
  if (level >= world->maxUpgradeLevel) return;
  // The amount on the label: the one the last refresh computed.
  const VX_Price price = upgradePrices[static_cast<std::size_t>(slot)];
  if (!HaveEnough(price)) return;
  ReductAmount(price);
  ++level;
  DataFactoryManager::data->Save();
  RefreshUpgradeUI();
}

}  // namespace vx
