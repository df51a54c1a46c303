// The paint menu and its four paint screens: body, accessories, rims and calipers. A screen
// previews its picker's colour on the car every frame (MainMenuCustomize.cpp); Apply pays for a
// coat and stores the colour the car shows; leaving puts the stored colour back, so after a
// purchase it is the one just bought.
#include "garage/ColourScreens.h"

namespace vx {

namespace {
constexpr Surface kPaints[] = {Surface::Body, Surface::Accessories, Surface::Rims,
                               Surface::Calipers};
}  // namespace

void VX_MainMenuManager::OpenPaintScreen() {
  CloseCustomizeScreen();
  if (paintScreen) paintScreen->Show();
}

void VX_MainMenuManager::ClosePaintScreen() {
  if (paintScreen) paintScreen->Hide();
}

void VX_MainMenuManager::OpenBodyPaintScreen() {
  OpenColourScreen(ScreenOf(Surface::Body), paintScreen);
}

void VX_MainMenuManager::OpenAccessoriesPaintScreen() {
  OpenColourScreen(ScreenOf(Surface::Accessories), paintScreen);
}

void VX_MainMenuManager::OpenRimPaintScreen() {
  OpenColourScreen(ScreenOf(Surface::Rims), paintScreen);
}

void VX_MainMenuManager::OpenCaliperPaintScreen() {
  OpenColourScreen(ScreenOf(Surface::Calipers), paintScreen);
}

// A refused purchase leaves the screen open, still previewing.
void VX_MainMenuManager::ApplyBodyPaint() {
  if (BuyColour(ScreenOf(Surface::Body))) BackToPaintScreen();
}

void VX_MainMenuManager::ApplyAccessoriesPaint() {
  if (BuyColour(ScreenOf(Surface::Accessories))) BackToPaintScreen();
}

void VX_MainMenuManager::ApplyRimPaint() {
  if (BuyColour(ScreenOf(Surface::Rims))) BackToPaintScreen();
}

void VX_MainMenuManager::ApplyCaliperPaint() {
  if (BuyColour(ScreenOf(Surface::Calipers))) BackToPaintScreen();
}

void VX_MainMenuManager::BackToPaintScreen() {
  const DataCars* rec = CurrentRecord();
  for (Surface paint : kPaints) {
    const ColourScreen& s = ScreenOf(paint);
    SceneObject* screen = this->*s.screen;
    if (!screen || !screen->IsShown()) continue;
    screen->Hide();
    // The same setters as the preview: for a paint they are the ones the record is worn with.
    if (rec && currentCarMod)
      WearColour(*currentCarMod, currentCarController, paint, record::Read(*rec, s.stored));
    break;
  }
  if (paintScreen) paintScreen->Show();
  CameraView(0);
}

}  // namespace vx
