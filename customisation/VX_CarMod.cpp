/*
 * Colour setters and getters accept a missing part: a setter then does nothing and a getter
 * returns a fallback colour. Body, glass, matte and interior colours reach a renderer's shared
 * material, while rims and calipers are passed on to the front-left wheel's VX_Wheel. Once per
 * frame the vehicle controller's brake inputs decide whether the brake light group is shown.
 */
#include "customisation/VX_CarMod.h"

#include "customisation/VX_Wheel.h"
#include "customisation/VehicleCustomizer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Projector.h"
#include "platform/vehicle/VehicleController.h"

namespace vx {
namespace {

// The raw pointer is borrowed from the renderer's material, so use it at once and do not store it.
Material* Shared(const MeshRenderer* r) { return r ? r->sharedMaterial().get() : nullptr; }

void Paint(const MeshRenderer* r, Color c) {
  if (Material* m = Shared(r)) m->SetColor(c);
}

// White also stands for a missing renderer or material, so it does not prove that a part was
// painted white.
Color ColorOf(const MeshRenderer* r) {
  const Material* m = Shared(r);
  return m ? m->color() : Color::White();
}

}  // namespace

VehicleController* VX_CarMod::Controller() const {
  // Before the start steps (a car the garage dresses while it is still hidden) the controller
  // is found on the spot.
  return carController ? carController : Get<VehicleController>();
}

// Looked up on each call, so a wheel fitted later is found without any update here.
VX_Wheel* VX_CarMod::FrontLeftWheel() const {
  VehicleController* c = Controller();
  return c ? VehicleCustomizer::FittedWheel(c->frontLeftWheelTransform) : nullptr;
}

void VX_CarMod::AssignBodyColor(Color color) { Paint(carBody, color); }
Color VX_CarMod::GetBodyColor() const { return ColorOf(carBody); }
void VX_CarMod::AssignMatteColor(Color color) { Paint(carMatte, color); }
Color VX_CarMod::GetAccessoriesColor() const { return ColorOf(carMatte); }

void VX_CarMod::AssignRimColor(Color color) {
  if (VX_Wheel* w = FrontLeftWheel()) w->ChangeRimColor(color);
}

Color VX_CarMod::GetRimColor() const {
  VX_Wheel* w = FrontLeftWheel();
  return w ? w->GetRimColor() : Color::White();
}

void VX_CarMod::AssignCaliperColor(Color color) {
  if (VX_Wheel* w = FrontLeftWheel()) w->ChangeCaliperColor(color);
}

Color VX_CarMod::GetCaliperColor() const {
  VX_Wheel* w = FrontLeftWheel();
  return w ? w->GetCaliperColor() : Color::White();
}

// After AssignGlassAlpha with opacity 0.6, a colour with alpha 1 is painted at 0.6.
void VX_CarMod::AssignGlassColor(Color color) { Paint(carGlass, color.WithAlpha(tempGlassAlpha)); }

void VX_CarMod::AssignGlassAlpha(Color color) {
  tempGlassAlpha = color.a;
  Paint(carGlass, color);
}

Color VX_CarMod::GetWindowTintColor() const { return ColorOf(carGlass); }

void VX_CarMod::AssignInteriorLight(Color color) {
  if (carInterior) Paint(carInterior, color);
}

Color VX_CarMod::GetInteriorLightColor() const {
  return carInterior ? ColorOf(carInterior) : Color::White();
}

void VX_CarMod::AssignLED(Color color) {
  if (!LED) return;
  // Assigning a colour also switches the underglow on.
  LED->object().Show();
  if (LED->material) LED->material->SetColor(color);
}

Color VX_CarMod::GetLEDColor() const {
  // Black means no underglow, white can mean one without a material.
  if (!LED) return Color::Black();
  return LED->material ? LED->material->color() : Color::White();
}

void VX_CarMod::RevertLED() {
  if (LED) LED->object().Show();
}

void VX_CarMod::OnFirstFrame() {
  carController = Get<VehicleController>();
  if (shadow) shadow->Hide();
  if (LED) LED->object().Show();
}

void VX_CarMod::OnFrame() {
  if (!brakeLightGroup) return;
  const VehicleController* c = Controller();
  // Without a controller the lights go off.
  brakeLightGroup->SetShown(c && (c->brakeInput > 0 || c->handbrakeInput > 0));
}

}  // namespace vx
