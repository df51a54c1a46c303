// The customise menu and the one way back to it from its screens, the price labels of every
// customise screen, the steps the seven colour screens share (opening, buying, the live
// preview), and the developer's car-edit save.
#include <cstdio>

#include "core/DataFactoryManager.h"
#include "core/WorldManager.h"
#include "customisation/CameraController.h"
#include "customisation/VX_CarMod.h"
#include "customisation/VehicleCustomizer.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "garage/ColourScreens.h"
#include "platform/colorpicker/ColorPickerWidget.h"

namespace vx {

// Reads the car and never the record, so during a preview the answer is the colour on trial, paid
// for or not.
Color ShownColour(const VX_CarMod& mod, Surface s) {
  switch (s) {
    case Surface::Body:
      return mod.GetBodyColor();
    case Surface::Accessories:
      return mod.GetAccessoriesColor();
    case Surface::Rims:
      return mod.GetRimColor();
    case Surface::Calipers:
      return mod.GetCaliperColor();
    case Surface::WindowTint:
      return mod.GetWindowTintColor();
    case Surface::InteriorLight:
      return mod.GetInteriorLightColor();
    case Surface::LED:
      return mod.GetLEDColor();
  }
  // Reached only by a value that is none of the named surfaces, since each case above returns.
  return Color::White();
}

// Only the rims need the controller; the other surfaces go through the car mod. The record is not
// touched, so a colour put on here can still be undone from it.
void WearColour(VX_CarMod& mod, VehicleController* controller, Surface s, Color c) {
  switch (s) {
    case Surface::Body:
      return mod.AssignBodyColor(c);
    case Surface::Accessories:
      return mod.AssignMatteColor(c);
    case Surface::Rims:
      return VehicleCustomizer::ChangeWheelColor(controller, c);
    case Surface::Calipers:
      return mod.AssignCaliperColor(c);
    case Surface::WindowTint:
      return mod.AssignGlassColor(c);
    case Surface::InteriorLight:
      return mod.AssignInteriorLight(c);
    case Surface::LED:
      return mod.AssignLED(c);
  }
}

// Both outputs are written before the test, so after false either may be null. True also promises
// a non-null currentCarMod, which is why callers dereference it without checking again.
bool VX_MainMenuManager::CarOnShow(const VX_Cars::Cars*& entry, DataCars*& record) const {
  entry = CatalogueEntry(currentCarIndex);
  record = CurrentRecord();
  return entry && record && currentCarMod;
}

void VX_MainMenuManager::OpenCustomizeScreen() {
  if (!CarOnShowOwned() || !currentCarMod) return;
  // The order must match customizeComingSoons: label 0 is the interior light, label 1 the LED. A
  // car with an interior light but no LED hides label 0 and shows label 1.
  const bool available[] = {currentCarMod->InteriorAvailable(), currentCarMod->LEDAvailable()};
  // Stops at the shorter of the two lists, so missing labels are harmless and extra ones stay as
  // they are.
  for (std::size_t i = 0; i < customizeComingSoons.size() && i < std::size(available); ++i)
    if (customizeComingSoons[i]) customizeComingSoons[i]->SetShown(!available[i]);
  CloseMainScreen();
  if (customizeScreen) customizeScreen->Show();
}

void VX_MainMenuManager::CloseCustomizeScreen() {
  if (customizeScreen) customizeScreen->Hide();
}

void VX_MainMenuManager::OpenMetallicPaintScreen() {
  CloseCustomizeScreen();
  if (metallicPaintScreen) metallicPaintScreen->Show();
}

// The table row holds pointers to members, so this one body serves all seven screens by applying
// them to this controller.
void VX_MainMenuManager::OpenColourScreen(const ColourScreen& s, SceneObject* from) {
  const VX_Cars::Cars* entry = nullptr;
  DataCars* rec = nullptr;
  if (!CarOnShow(entry, rec)) return;  // stays where it is rather than showing no screen
  if (from) from->Hide();
  if (SceneObject* screen = this->*s.screen) screen->Show();
  // The picker must take the car's colour before the next LivePreview reads it; otherwise a colour
  // left over from an earlier visit would be painted on the car.
  if (ColorPickerWidget* picker = this->*s.picker)
    picker->SetColor(ShownColour(*currentCarMod, s.surface));
  UpdatePriceText(entry->*s.price, this->*s.priceImage);
  CameraView(s.view);
}

// False means nothing was charged or stored here, and the Apply methods then keep the screen open.
bool VX_MainMenuManager::BuyColour(const ColourScreen& s) {
  const VX_Cars::Cars* entry = nullptr;
  DataCars* rec = nullptr;
  if (!CarOnShow(entry, rec)) return false;
  const VX_Price& price = entry->*s.price;
  if (!HaveEnough(price)) return false;
  ReductAmount(price);
  // Must come before the save, and before the caller goes back to a menu: leaving repaints the car
  // from the record, which by then has to hold the bought colour.
  record::Write(*rec, s.stored, ShownColour(*currentCarMod, s.surface));
  DataFactoryManager::data->Save();
  return true;
}

void VX_MainMenuManager::LivePreview() {
  if (!currentCarMod) return;
  for (const ColourScreen& s : kColourScreens) {
    SceneObject* screen = this->*s.screen;
    const ColorPickerWidget* picker = this->*s.picker;
    // A closed screen's picker keeps its last colour, so without the shown test it would go on
    // painting over the stored one.
    if (screen && picker && screen->IsShown())
      WearColour(*currentCarMod, currentCarController, s.surface, picker->GetColor());
  }
}

void VX_MainMenuManager::BackToCustomizeScreen() {
  // The first open screen found is the one being left; only it has anything to undo.
  const DataCars* rec = CurrentRecord();
  // Testing a screen also hides it, so the order of the chain below matters: the first match ends
  // it, and at most one branch restores anything.
  auto leaving = [](SceneObject* screen) {
    if (!screen || !screen->IsShown()) return false;
    screen->Hide();
    return true;
  };
  if (leaving(rimScreen)) {
    RevertWheel();
  } else if (leaving(paintScreen)) {
    // The paint screens below it restored their colours on the way back to it.
  } else if (leaving(windowTintScreen)) {
    if (rec && currentCarMod) {
      // Two calls are needed because AssignGlassColor keeps the glass's present opacity; the
      // second brings back the stored alpha after the slider has moved it.
      currentCarMod->AssignGlassColor(record::WindowTint(*rec));
      currentCarMod->AssignGlassAlpha(record::WindowTint(*rec));
    }
  } else if (leaving(interiorLightScreen)) {
    if (rec && currentCarMod) currentCarMod->AssignInteriorLight(record::InteriorLight(*rec));
  } else if (leaving(LEDScreen)) {
    if (rec && currentCarMod) {
      currentCarMod->AssignLED(record::LED(*rec));
      // Comes after AssignLED, which also shows the LED, so that this call has the last word.
      currentCarMod->RevertLED();
    }
  } else if (leaving(vinylScreen)) {
    if (rec) DecalApply(rec->equipedDecalIndex);
  }
  // These two screens have nothing to restore here, so they are hidden whichever branch ran.
  if (tuningStanceScreen) tuningStanceScreen->Hide();
  if (metallicPaintScreen) metallicPaintScreen->Hide();
  if (customizeScreen) customizeScreen->Show();
  CameraView(0);
}

// The amount goes into a Text on the image's first child. Without a world the sprite stays as it
// was, but the amount is still updated.
void VX_MainMenuManager::UpdatePriceText(const VX_Price& price, Image* typeImage) const {
  if (!typeImage) return;
  if (WorldManager::world) typeImage->SetSprite(WorldManager::world->GetPriceSprite(price));
  SceneObject* label = typeImage->object().child(0);
  Text* amount = label ? label->Get<Text>() : nullptr;
  if (!amount) return;
  amount->SetText(price.amount != 0 ? PatternText(price.amount) : "FREE");
}

void VX_MainMenuManager::CarEditSave() {
  WorldManager* world = WorldManager::world;
  if (!world || !world->carEditMode) return;  // the button shows only with the switch on
  // Used only for the check: CarOnShow hands out a read-only entry, so the writable one is looked
  // up again by index below.
  const VX_Cars::Cars* shown = nullptr;
  DataCars* rec = nullptr;
  if (!CarOnShow(shown, rec)) return;
  // The catalogue in memory is the one every later record of the run starts from.
  VX_Cars::Cars& entry = Cars->cars[static_cast<std::size_t>(currentCarIndex)];
  const VX_CarMod& mod = *currentCarMod;
  // The colours come from the car as it looks now, unbought previews included, while the wheel and
  // rim size further down come from the record.
  entry.initialBodyColor = mod.GetBodyColor();
  entry.initialAccessoriesColor = mod.GetAccessoriesColor();
  entry.initialRimColor = mod.GetRimColor();
  entry.initialCaliperColor = mod.GetCaliperColor();
  entry.initialWindowTintColor = mod.GetWindowTintColor();
  entry.initialInteriorLightColor = mod.GetInteriorLightColor();
  entry.initialLEDColor = mod.GetLEDColor();
  entry.initialWheelIndex = rec->equipedWheelIndex;
  entry.initialRimSizeIndex = rec->equipedRimSizeIndex;

  // Nothing writes the catalogue file: the log line carries the values in its own field
  // format, for the developer to copy into the car's entry.
  auto json = [](Color c) {
    // Four values of at most about ten characters each, plus the punctuation, fit well within 96.
    // Four significant digits are kept, so 0.123456 is logged as 0.1235 while the entry in memory
    // keeps the full value.
    char out[96];
    std::snprintf(out, sizeof out, "[%.4g, %.4g, %.4g, %.4g]", c.r, c.g, c.b, c.a);
    return std::string(out);
  };
  log().Info("car edit: \"" + entry.Name +
             "\" \"initialBodyColor\": " + json(entry.initialBodyColor) +
             ", \"initialAccessoriesColor\": " + json(entry.initialAccessoriesColor) +
             ", \"initialRimColor\": " + json(entry.initialRimColor) +
             ", \"initialCaliperColor\": " + json(entry.initialCaliperColor) +
             ", \"initialWindowTintColor\": " + json(entry.initialWindowTintColor) +
             ", \"initialInteriorLightColor\": " + json(entry.initialInteriorLightColor) +
             ", \"initialLEDColor\": " + json(entry.initialLEDColor) +
             ", \"initialWheelIndex\": " + std::to_string(entry.initialWheelIndex) +
             ", \"initialRimSizeIndex\": " + std::to_string(entry.initialRimSizeIndex));
}

}  // namespace vx
