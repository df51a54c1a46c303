// The showroom: browsing the catalogue in showroom order, building each car's copy the first
// time it is shown and dressing it from the profile, the performance bars, and buying cars with the
// garage's two payment primitives.
#include <algorithm>

#include "core/DataFactoryManager.h"
#include "core/VX_RimSize.h"
#include "core/WorldManager.h"
#include "customisation/VX_CarMod.h"
#include "customisation/VehicleCustomizer.h"
#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"
#include "garage/RecordColors.h"
#include "garage/VX_MainMenuManager.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCatalog.h"

namespace vx {

namespace {
// A stored tint alpha is brought into this range when a car's copy is built: 0.1 becomes 0.3 and
// 1.0 becomes 0.8.
constexpr float kMinTintAlpha = 0.3f;
constexpr float kMaxTintAlpha = 0.8f;

// A missing catalogue counts as an empty one, so a range check against this count also covers the
// null pointer.
int CountOf(const std::shared_ptr<VX_Cars>& cars) {
  return cars ? static_cast<int>(cars->cars.size()) : 0;
}
}  // namespace

// Returns null for an index outside the catalogue, and for any index when no catalogue is bound.
// The pointer refers into the catalogue itself, not to a copy.
const VX_Cars::Cars* VX_MainMenuManager::CatalogueEntry(int index) const {
  if (index < 0 || index >= CountOf(Cars)) return nullptr;
  return &Cars->cars[static_cast<std::size_t>(index)];
}

// The profile's record of the car on show, found by catalogue index rather than browsing position.
// Null without a profile store or with an index outside its records. Writes through the pointer
// change the profile in memory; they last only once Save is called.
DataCars* VX_MainMenuManager::CurrentRecord() const {
  DataFactoryManager* data = DataFactoryManager::data;
  if (!data || currentCarIndex < 0 || currentCarIndex >= static_cast<int>(data->cars.size()))
    return nullptr;
  return &data->cars[static_cast<std::size_t>(currentCarIndex)];
}

// A car without a record counts as not owned, so the locked UI shows and the upgrade screen stays
// shut.
bool VX_MainMenuManager::CarOnShowOwned() const {
  const DataCars* rec = CurrentRecord();
  return rec && rec->unlocked;
}

// Fills viewSeries, which maps a browsing position to a catalogue index, and sizes createdCars,
// which is indexed by catalogue index. Only the selected car is built here; the other slots stay
// null until ViewCar reaches them.
void VX_MainMenuManager::CreateAllCars() {
  const int n = CountOf(Cars);
  createdCars.assign(static_cast<std::size_t>(n), nullptr);
  viewSeries.assign(static_cast<std::size_t>(n), 0);
  // Set before the early return below, because OnFrame skips the counters, the advert button and
  // the daily bonus until this is true; an empty showroom still needs them.
  showroomBuilt_ = true;
  DataFactoryManager* data = DataFactoryManager::data;
  if (n == 0 || !data || static_cast<int>(data->cars.size()) < n) {
    log().Error("garage: the showroom has no cars to show");
    return;
  }

  // The catalogue promises a permutation of browsing positions; a damaged one falls back to
  // catalogue order rather than hiding cars.
  std::vector<bool> taken(static_cast<std::size_t>(n), false);
  bool permutation = true;
  for (const auto& e : Cars->cars) {
    // No separate test for gaps is needed: n values inside 0..n-1 without a repeat must fill every
    // position. With three cars, 0, 2, 2 fails at the second 2.
    if (e.viewIndex < 0 || e.viewIndex >= n || taken[static_cast<std::size_t>(e.viewIndex)]) {
      permutation = false;
      break;
    }
    taken[static_cast<std::size_t>(e.viewIndex)] = true;
  }
  if (!permutation)
    log().Error(
        "garage: the cars' viewIndex values are not 0..n-1 each once; showing them in "
        "catalogue order");
  auto viewIndexOf = [&](int i) {
    return permutation ? Cars->cars[static_cast<std::size_t>(i)].viewIndex : i;
  };

  int selected = data->selectedCarIndex;
  if (selected < 0 || selected >= n) {
    log().Error("garage: the profile's selected car " + std::to_string(selected) +
                " is not in the catalogue; showing car 0");
    selected = 0;
  }
  for (int i = 0; i < n; ++i) {
    if (i == selected) CreateSpecificCar(i);
    // With viewIndex values 2, 0, 1 for cars 0, 1, 2, viewSeries becomes 1, 2, 0, and a selected
    // car 0 is shown at position 2.
    viewSeries[static_cast<std::size_t>(viewIndexOf(i))] = i;
  }
  currentViewIndex = viewIndexOf(selected);
  ViewCar(currentViewIndex);
}

// Builds one hidden copy and gives it the paint, glass, interior light and decal of its record.
// Wheels, calipers and LED are left to ViewCar, which puts them on at each showing. createdCars
// must already have its catalogue size. Without a model the slot stays null, so ViewCar tries
// again at the next visit.
void VX_MainMenuManager::CreateSpecificCar(int index) {
  const VX_Cars::Cars* entry = CatalogueEntry(index);
  DataFactoryManager* data = DataFactoryManager::data;
  if (!entry || !data || index >= static_cast<int>(data->cars.size())) return;
  if (!entry->car) {
    log().Error("garage: car \"" + entry->Name + "\" has no model");
    return;
  }
  const Vec3 at = carSpawnTransform ? carSpawnTransform->position() : Vec3{};
  const Quat facing = carSpawnTransform ? carSpawnTransform->rotation() : Quat{};
  SceneObject* copy = engine().Copy(*entry->car, at, facing);
  // Stored before the dressing, so a copy without a VX_CarMod can still be shown, only undressed.
  createdCars[static_cast<std::size_t>(index)] = copy;
  copy->Hide();
  // A showroom car stands; the keys and touch controls are not its driver.
  if (auto* controller = copy->Get<VehicleController>()) controller->externalInput = true;

  DataCars& rec = data->cars[static_cast<std::size_t>(index)];
  // Written back into the record; the next operation that saves keeps it.
  rec.windowTintColorA = std::clamp(rec.windowTintColorA, kMinTintAlpha, kMaxTintAlpha);

  auto* mod = copy->Get<VX_CarMod>();
  if (!mod) {
    log().Error("garage: car \"" + entry->Name + "\" has no VX_CarMod");
    return;
  }
  mod->AssignBodyColor(record::Body(rec));
  mod->AssignMatteColor(record::Accessories(rec));
  mod->AssignGlassColor(record::WindowTint(rec));
  mod->AssignGlassAlpha(record::WindowTint(rec));
  mod->AssignInteriorLight(record::InteriorLight(rec));

  const auto* decals = Decals ? &Decals->decals : nullptr;
  const int decal = rec.equipedDecalIndex, pattern = rec.equipedDecalPattern;
  // A bad decal or pattern index is logged and skips only the decal; the rest of the dressing
  // stands.
  if (!decals || decal < 0 || decal >= static_cast<int>(decals->size())) {
    log().Error("garage: car \"" + entry->Name + "\" wears decal " + std::to_string(decal) +
                ", which the decal catalogue does not have");
  } else if (const auto& d = (*decals)[static_cast<std::size_t>(decal)];
             pattern < 0 || pattern >= static_cast<int>(d.decalPatterns.size())) {
    log().Error("garage: decal " + std::to_string(decal) + " has no pattern " +
                std::to_string(pattern));
  } else {
    LayDecal(*mod, d.mainTexture, d.decalPatterns[static_cast<std::size_t>(pattern)]);
  }

  // Lit for good in the showroom, instead of following brake input.
  if (mod->brakeLightGroup) {
    mod->brakeLightGroup->Show();
    // Cleared only after the group is shown, since this pointer is the way to reach it here.
    mod->brakeLightGroup = nullptr;
  }
}

// Makes the car at a browsing position the current one, building its copy if needed, and brings
// the camera, shadow, wheels, bars and locked UI in line with it. A position out of range changes
// nothing.
void VX_MainMenuManager::ViewCar(int viewNum) {
  if (viewNum < 0 || viewNum >= static_cast<int>(viewSeries.size())) return;
  currentViewIndex = viewNum;
  currentCarIndex = viewSeries[static_cast<std::size_t>(viewNum)];

  const Vec3 at = carSpawnTransform ? carSpawnTransform->position() : Vec3{};
  const Quat facing = carSpawnTransform ? carSpawnTransform->rotation() : Quat{};
  // Every built copy is hidden and put back at the spawn pose, so just one car stands there and no
  // earlier movement carries over.
  for (SceneObject* car : createdCars) {
    if (!car) continue;
    car->Hide();
    car->transform().SetPosition(at);
    car->transform().SetRotation(facing);
  }
  auto slot = static_cast<std::size_t>(currentCarIndex);
  if (!createdCars[slot]) CreateSpecificCar(currentCarIndex);
  SceneObject* car = createdCars[slot];
  DataCars* rec = CurrentRecord();
  if (!car || !rec) {
    // Cleared so that later wheel and decal calls do not act on the previous car, which is hidden
    // by now.
    currentCarController = nullptr;
    currentCarMod = nullptr;
    RefreshLockedCarUI();
    return;
  }
  car->Show();
  if (fakeShadow) fakeShadow->Show();
  if (carCamera) carCamera->playerCar = car;

  currentCarController = car->Get<VehicleController>();
  currentCarMod = car->Get<VX_CarMod>();
  // The floor shadow takes the footprint of the car's own (hidden) shadow, so a long car does
  // not stand on a short car's shadow.
  if (fakeShadow && currentCarMod && currentCarMod->shadow) {
    const Vec3 own = currentCarMod->shadow->transform().localScale();
    const Vec3 floor = fakeShadow->transform().localScale();
    // Only length and width follow the car: an own scale of (2, 1, 5) over a floor scale of (1,
    // 0.5, 1) gives (2, 0.5, 5).
    fakeShadow->transform().SetLocalScale({own.x, floor.y, own.z});
  }

  // Both are set before the call below, which reads the rim size from the member. This also drops
  // a pair that was browsed on the previous car but not bought.
  currentWheelIndex = rec->equipedWheelIndex;
  currentRimSize = rec->equipedRimSizeIndex;
  SetCurrentCarWheel(currentWheelIndex);

  // Colours the rims even when SetCurrentCarWheel returned early without fitting anything.
  VehicleCustomizer::ChangeWheelColor(currentCarController, record::Rim(*rec));
  VehicleCustomizer::ChangeCaliperColor(currentCarController, record::Caliper(*rec));
  if (currentCarMod) currentCarMod->AssignLED(record::LED(*rec));

  RefreshCarSpecBars();
  RefreshLockedCarUI();
}

// Fits the given wheel in currentRimSize without changing currentWheelIndex, which the callers
// keep themselves. An unknown wheel leaves the car as it is; an unknown rim size falls back to 0.
void VX_MainMenuManager::SetCurrentCarWheel(int wheelIndex) {
  if (!currentCarController) return;
  auto catalog = WheelCatalog::Instance(engine());
  if (!catalog || wheelIndex < 0 || wheelIndex >= static_cast<int>(catalog->wheels.size())) {
    log().Error("garage: there is no wheel " + std::to_string(wheelIndex) + " to fit");
    return;
  }
  auto sizes = VX_RimSize::Instance(engine());
  const int sizeCount = sizes ? static_cast<int>(sizes->sizeList.size()) : 0;
  if (currentRimSize < 0 || currentRimSize >= sizeCount) {
    log().Error("garage: there is no rim size " + std::to_string(currentRimSize) +
                "; fitting size 0");
    // Corrects the browsed size only; the record keeps its stored value.
    currentRimSize = 0;
    if (sizeCount == 0) return;
  }
  VehicleCustomizer::ChangeWheels(currentCarController,
                                  catalog->wheels[static_cast<std::size_t>(wheelIndex)].wheel,
                                  currentRimSize);
  // Comes after the fitting, so that the colour goes on the new wheels.
  if (const DataCars* rec = CurrentRecord())
    VehicleCustomizer::ChangeWheelColor(currentCarController, record::Rim(*rec));
}

// Each bar shows (value - low) / span. A top speed of 100 gives 0, 325 gives 0.5 and 550 gives 1;
// an engine torque of 4250 gives 2750 / 5500 = 0.5.
void VX_MainMenuManager::RefreshCarSpecBars() {
  if (!currentCarController) return;
  const VehicleController& c = *currentCarController;
  // The template's values as built; upgrades only act in the driving scene.
  if (speedBar) speedBar->SetFillAmount((c.InitialMaximumSpeed() - 100) / 450);
  if (handlingBar) handlingBar->SetFillAmount((c.engineTorque - 1500) / 5500);
  if (suspensionBar) suspensionBar->SetFillAmount((c.brakeTorque - 1500) / 10500);
}

// Needed whenever the car on show or its ownership changes. The price is written for an owned car
// too.
void VX_MainMenuManager::RefreshLockedCarUI() {
  const bool owned = CarOnShowOwned();
  if (lockedCarUI) lockedCarUI->SetShown(!owned);
  if (const VX_Cars::Cars* entry = CatalogueEntry(currentCarIndex);
      entry && WorldManager::world && carPriceImage)
    WorldManager::world->UpdatePriceText(entry->price, carPriceImage);
  for (SceneObject* o : lockedCarDisableUISet)
    if (o) o->SetShown(owned);
}

// Browsing stops at either end instead of wrapping round.
void VX_MainMenuManager::NextViewCar() {
  if (currentViewIndex + 1 >= static_cast<int>(viewSeries.size())) return;
  ViewCar(currentViewIndex + 1);
}

void VX_MainMenuManager::PreviousViewCar() {
  if (currentViewIndex <= 0) return;
  ViewCar(currentViewIndex - 1);
}

// An owned car is refused before any payment. The payment and the unlocking are both made before
// the one Save, so they are stored together.
void VX_MainMenuManager::BuyCar() {
  DataCars* rec = CurrentRecord();
  const VX_Cars::Cars* entry = CatalogueEntry(currentCarIndex);
  if (!rec || !entry || rec->unlocked || !HaveEnough(entry->price)) return;
  ReductAmount(entry->price);
  rec->unlocked = true;
  DataFactoryManager::data->Save();
  RefreshLockedCarUI();
}

// An exact balance is enough: 500 gold buys a price of 500. An unknown price type can never be
// afforded.
bool VX_MainMenuManager::HaveEnough(const VX_Price& price) const {
  const DataFactoryManager* data = DataFactoryManager::data;
  if (!data) return false;
  switch (price.priceType) {
    case VX_Price::PriceType::Gold:
      return data->gold >= price.amount;
    case VX_Price::PriceType::Diamond:
      return data->diamond >= price.amount;
  }
  return false;
}

// Neither checks the balance nor saves: callers ask HaveEnough first and call Save once the
// purchase is recorded.
void VX_MainMenuManager::ReductAmount(const VX_Price& price) {
  DataFactoryManager* data = DataFactoryManager::data;
  if (!data) return;
  switch (price.priceType) {
    case VX_Price::PriceType::Diamond:
      data->diamond -= price.amount;
      if (diamondUIAnim) diamondUIAnim->SetTrigger("Jump");
      break;
    case VX_Price::PriceType::Gold:
      data->gold -= price.amount;
      if (goldUIAnim) goldUIAnim->SetTrigger("Jump");
      break;
    default:
      // Nothing was deducted, so the payment sound is skipped as well.
      return;
  }
  if (cash) cash->Play();
}

}  // namespace vx
