#pragma once
// The component on every car template that knows where its customisable surfaces are: body
// paint, accessory (matte) parts, windows, interior light and LED underglow, and through the
// front-left wheel the rims and calipers. Every colour goes to a shared material, so all copies
// of the car template show it, in the garage and in the driving scene alike. While the car is
// driven it lights its brake lights whenever the brake or the handbrake is applied.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace vx {

class MeshRenderer;
class Projector;
class VehicleController;
class VX_Wheel;

class VX_CarMod : public Component {
 public:
  MeshRenderer* carBody = nullptr;
  MeshRenderer* carGlass = nullptr;
  MeshRenderer* carMatte = nullptr;
  MeshRenderer* carInterior = nullptr;         // optional
  float tempGlassAlpha = 0;                    // the glass opacity AssignGlassColor keeps
  SceneObject* brakeLightGroup = nullptr;      // optional
  SceneObject* shadow = nullptr;               // optional, hidden when the car starts
  Projector* LED = nullptr;                    // optional underglow
  VehicleController* carController = nullptr;  // taken from the same object at start

  void AssignBodyColor(Color color);
  Color GetBodyColor() const;
  void AssignMatteColor(Color color);
  Color GetAccessoriesColor() const;
  void AssignRimColor(Color color);
  Color GetRimColor() const;
  void AssignCaliperColor(Color color);
  Color GetCaliperColor() const;
  void AssignGlassColor(Color color);  // keeps tempGlassAlpha as the opacity
  void AssignGlassAlpha(Color color);  // colour and opacity; remembers the opacity
  Color GetWindowTintColor() const;
  void AssignInteriorLight(Color color);
  Color GetInteriorLightColor() const;
  bool InteriorAvailable() const { return carInterior != nullptr; }
  void AssignLED(Color color);
  Color GetLEDColor() const;
  bool LEDAvailable() const { return LED != nullptr; }
  void RevertLED();

  void OnFirstFrame() override;
  void OnFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("carBody", &VX_CarMod::carBody)
        .field("carGlass", &VX_CarMod::carGlass)
        .field("carMatte", &VX_CarMod::carMatte)
        .field("carInterior", &VX_CarMod::carInterior)
        .field("tempGlassAlpha", &VX_CarMod::tempGlassAlpha)
        .field("brakeLightGroup", &VX_CarMod::brakeLightGroup)
        .field("shadow", &VX_CarMod::shadow)
        .field("LED", &VX_CarMod::LED);
    t.op("RevertLED", &VX_CarMod::RevertLED);
  }

 private:
  // The fitted wheel of the controller's front-left wheel transform, or null.
  VX_Wheel* FrontLeftWheel() const;
  VehicleController* Controller() const;
};

}  // namespace vx
