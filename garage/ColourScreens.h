#pragma once
// The garage's seven colour screens, as one table the paint, light and preview topics share:
// each screen's widgets, the catalogue price of a coat, its camera view, where the record keeps
// the colour, and how the car on show wears and shows it. Only the garage controller's files
// include this.
#include <array>

#include "core/VX_Cars.h"
#include "garage/RecordColors.h"
#include "garage/VX_MainMenuManager.h"

namespace vx {

class VX_CarMod;
class VehicleController;

enum class Surface { Body, Accessories, Rims, Calipers, WindowTint, InteriorLight, LED };

struct ColourScreen {
  Surface surface;
  SceneObject* VX_MainMenuManager::*screen;
  ColorPickerWidget* VX_MainMenuManager::*picker;
  Image* VX_MainMenuManager::*priceImage;
  VX_Price VX_Cars::Cars::*price;
  int view;  // the garage camera's view while the screen is open
  record::Channels stored;
};

namespace colour_screens {
using M = VX_MainMenuManager;
using Car = VX_Cars::Cars;
inline constexpr std::array<ColourScreen, 7> kTable{{
    {Surface::Body, &M::bodyPaintScreen, &M::bodyCP, &M::bodyPaintPriceImage, &Car::bodyPaintPrice,
     1, record::kBody},
    {Surface::Accessories, &M::accessoriesPaintScreen, &M::accessoriesCP,
     &M::accessoriesPaintPriceImage, &Car::accessoriesPaintPrice, 2, record::kAccessories},
    {Surface::Rims, &M::rimPaintScreen, &M::rimCP, &M::rimPaintPriceImage, &Car::rimPaintPrice, 5,
     record::kRim},
    {Surface::Calipers, &M::caliperPaintScreen, &M::caliperCP, &M::caliperPaintPriceImage,
     &Car::caliperPaintPrice, 6, record::kCaliper},
    {Surface::WindowTint, &M::windowTintScreen, &M::windowTintCP, &M::windowTintPriceImage,
     &Car::windowTintPrice, 3, record::kWindowTint},
    {Surface::InteriorLight, &M::interiorLightScreen, &M::interiorLightCP,
     &M::interiorLightPriceImage, &Car::interiorLightPrice, 4, record::kInteriorLight},
    {Surface::LED, &M::LEDScreen, &M::LEDCP, &M::LEDPriceImage, &Car::LEDPrice, 7, record::kLED},
}};
}  // namespace colour_screens
inline constexpr const auto& kColourScreens = colour_screens::kTable;

inline const ColourScreen& ScreenOf(Surface s) {
  return kColourScreens[static_cast<std::size_t>(s)];
}

// The colour the car shows on a surface now: what a screen opens on and what a purchase stores.
Color ShownColour(const VX_CarMod& mod, Surface s);
// Puts a colour on a surface of the car, as the live preview does: the tint keeps the opacity
// the glass has, the LED is shown.
void WearColour(VX_CarMod& mod, VehicleController* controller, Surface s, Color c);

}  // namespace vx
