#pragma once
// The package's global settings: which driving controls the player uses. One instance per run,
// kept by the engine's resources ("VehicleSettings"); a change lasts for the rest of the run.
#include <array>
#include <memory>
#include <string_view>

#include "engine/content/Asset.h"
#include "engine/content/FieldCodec.h"

namespace vx {

class Engine;
class DrivingControls;

enum class ControllerType { Keyboard = 0, Mobile = 1, Custom = 2 };
template <>
struct EnumNames<ControllerType> {
  static constexpr std::array<std::string_view, 3> names{"Keyboard", "Mobile", "Custom"};
};

class VehicleSettings : public Asset {
 public:
  static constexpr std::string_view kResourcePath = "VehicleSettings";

  ControllerType controllerType = ControllerType::Mobile;
  bool tiltSteering = false;   // the device's tilt steers (mobile controls)
  bool steeringWheel = false;  // an on-screen steering wheel instead of steering buttons

  // The run's settings: loaded on first use and kept by the engine's resources; when the
  // content has none (or a damaged one), defaults are made, logged and kept instead.
  static std::shared_ptr<VehicleSettings> Instance(Engine& engine);

  // The on-screen controls now shown, set and cleared by the controls themselves.
  DrivingControls* screenControls = nullptr;

  template <class B>
  static void Describe(B& t) {
    t.field("controllerType", &VehicleSettings::controllerType)
        .field("tiltSteering", &VehicleSettings::tiltSteering)
        .field("steeringWheel", &VehicleSettings::steeringWheel);
  }
};

}  // namespace vx
