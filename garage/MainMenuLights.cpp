// The window tint screen with its opacity slider, and the interior light and LED screens, which
// open only on cars that have the part. Like the paint screens they preview every frame, buy
// the colour the car shows and put the stored colour back on leaving (BackToCustomizeScreen).
#include "customisation/VX_CarMod.h"
#include "engine/ui/Slider.h"
#include "garage/ColourScreens.h"
#include "platform/colorpicker/ColorPickerWidget.h"

namespace vx {

void VX_MainMenuManager::OpenWindowTintScreen() {
  if (!currentCarMod) return;
  OpenColourScreen(ScreenOf(Surface::WindowTint), customizeScreen);
  // Moving the slider runs GlassAlphaSliderChange, which keeps the glass as it is: the picker
  // now holds the glass's tint and the slider its opacity.
  if (glassAlphaSlider) glassAlphaSlider->SetValue(currentCarMod->GetWindowTintColor().a);
}

void VX_MainMenuManager::OpenInteriorLightScreen() {
  if (!currentCarMod || !currentCarMod->InteriorAvailable()) return;
  OpenColourScreen(ScreenOf(Surface::InteriorLight), customizeScreen);
}

void VX_MainMenuManager::OpenLEDScreen() {
  if (!currentCarMod || !currentCarMod->LEDAvailable()) return;
  OpenColourScreen(ScreenOf(Surface::LED), customizeScreen);
  if (LEDApply) LEDApply->Show();
}

void VX_MainMenuManager::GlassAlphaSliderChange(Slider* slider) {
  if (!slider || !currentCarMod || !windowTintCP) return;
  currentCarMod->AssignGlassAlpha(windowTintCP->GetColor().WithAlpha(slider->value()));
}

void VX_MainMenuManager::ApplyWindowTint() {
  if (BuyColour(ScreenOf(Surface::WindowTint))) BackToCustomizeScreen();
}

void VX_MainMenuManager::ApplyInteriorLight() {
  if (BuyColour(ScreenOf(Surface::InteriorLight))) BackToCustomizeScreen();
}

void VX_MainMenuManager::ApplyLED() {
  if (BuyColour(ScreenOf(Surface::LED))) BackToCustomizeScreen();
}

}  // namespace vx
