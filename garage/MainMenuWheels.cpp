// The wheel screen: every wheel model of the wheel catalogue and every rim size, tried on the
// car on show as the player browses, priced at the browsed wheel's price and bought together;
// leaving fits the equipped pair again. Ownership of wheels is not kept: going back to a wheel
// bought before costs its price again. Also the stance screen, which is only shown and hidden.
#include "core/DataFactoryManager.h"
#include "core/VX_RimSize.h"
#include "customisation/VehicleCustomizer.h"
#include "engine/core/Engine.h"
#include "garage/VX_MainMenuManager.h"
#include "platform/vehicle/WheelCatalog.h"

namespace vx {

namespace {
int WheelCount(Engine& engine) {
  auto catalog = WheelCatalog::Instance(engine);
  return catalog ? static_cast<int>(catalog->wheels.size()) : 0;
}
int RimSizeCount(Engine& engine) {
  auto sizes = VX_RimSize::Instance(engine);
  return sizes ? static_cast<int>(sizes->sizeList.size()) : 0;
}
}  // namespace

void VX_MainMenuManager::OpenRimScreen() {
  CloseCustomizeScreen();
  if (rimScreen) rimScreen->Show();
  UpdateRimApplyDetails();
  CameraView(5);
}

void VX_MainMenuManager::OpenTuningStanceScreen() {
  CloseCustomizeScreen();
  if (tuningStanceScreen) tuningStanceScreen->Show();
}

void VX_MainMenuManager::UpdateRimApplyDetails() {
  const DataCars* rec = CurrentRecord();
  auto catalog = WheelCatalog::Instance(engine());
  const bool equipped = !rec || (rec->equipedWheelIndex == currentWheelIndex &&
                                 rec->equipedRimSizeIndex == currentRimSize);
  const bool priced = !equipped && catalog && currentWheelIndex >= 0 &&
                      currentWheelIndex < static_cast<int>(catalog->wheels.size());
  if (rimPriceImage) rimPriceImage->object().SetShown(priced);
  if (rimApply) rimApply->SetShown(priced);
  // Rim sizes add nothing: the price is the browsed wheel's, whatever the size.
  if (priced)
    UpdatePriceText(catalog->wheels[static_cast<std::size_t>(currentWheelIndex)].price,
                    rimPriceImage);
}

void VX_MainMenuManager::SetNextWheel() {
  if (currentWheelIndex + 1 >= WheelCount(engine())) return;
  SetCurrentCarWheel(++currentWheelIndex);
  UpdateRimApplyDetails();
}

void VX_MainMenuManager::SetPreviousWheel() {
  if (currentWheelIndex <= 0) return;
  SetCurrentCarWheel(--currentWheelIndex);
  UpdateRimApplyDetails();
}

void VX_MainMenuManager::RimSizeIncrease() {
  if (currentRimSize + 1 >= RimSizeCount(engine())) return;
  VehicleCustomizer::ChangeRimSize(currentCarController, ++currentRimSize);
  UpdateRimApplyDetails();
}

void VX_MainMenuManager::RimSizeDecrease() {
  if (currentRimSize <= 0) return;
  VehicleCustomizer::ChangeRimSize(currentCarController, --currentRimSize);
  UpdateRimApplyDetails();
}

void VX_MainMenuManager::SetRimSize(int rimSizeIndex) {
  // A look at a size only: neither selected for buying nor undone on leaving.
  if (rimSizeIndex < 0 || rimSizeIndex >= RimSizeCount(engine())) {
    log().Error("garage: there is no rim size " + std::to_string(rimSizeIndex) + " to show");
    return;
  }
  VehicleCustomizer::ChangeRimSize(currentCarController, rimSizeIndex);
}

void VX_MainMenuManager::ApplyRim() {
  DataCars* rec = CurrentRecord();
  auto catalog = WheelCatalog::Instance(engine());
  if (!rec || !catalog || currentWheelIndex < 0 ||
      currentWheelIndex >= static_cast<int>(catalog->wheels.size()))
    return;
  const VX_Price& price = catalog->wheels[static_cast<std::size_t>(currentWheelIndex)].price;
  if (!HaveEnough(price)) return;  // the browsed pair stays on the car
  ReductAmount(price);
  rec->equipedWheelIndex = currentWheelIndex;
  rec->equipedRimSizeIndex = currentRimSize;
  DataFactoryManager::data->Save();
  BackToCustomizeScreen();
}

void VX_MainMenuManager::RevertWheel() {
  const DataCars* rec = CurrentRecord();
  auto catalog = WheelCatalog::Instance(engine());
  if (!rec) return;
  currentWheelIndex = rec->equipedWheelIndex;
  currentRimSize = rec->equipedRimSizeIndex;
  if (!catalog || currentWheelIndex < 0 ||
      currentWheelIndex >= static_cast<int>(catalog->wheels.size()) || currentRimSize < 0 ||
      currentRimSize >= RimSizeCount(engine())) {
    log().Error("garage: the equipped wheel " + std::to_string(currentWheelIndex) +
                " in rim size " + std::to_string(currentRimSize) + " cannot be fitted");
    return;
  }
  // The rim colour is not put on again: the equipped template's shared rim material has kept
  // it since the car was shown.
  VehicleCustomizer::ChangeWheels(
      currentCarController, catalog->wheels[static_cast<std::size_t>(currentWheelIndex)].wheel,
      currentRimSize);
}

}  // namespace vx
