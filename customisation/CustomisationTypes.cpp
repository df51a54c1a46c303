/*
 * Registers the customisation components with the engine's type registry, pairing each class with
 * a text name.
 */
#include "core/GameTypes.h"
#include "customisation/CameraController.h"
#include "customisation/CameraOrbit.h"
#include "customisation/GarageCarManager.h"
#include "customisation/PinchZoom.h"
#include "customisation/TouchCamera.h"
#include "customisation/VX_CameraOrbit.h"
#include "customisation/VX_CarMod.h"
#include "customisation/VX_Wheel.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Projector.h"
#include "platform/vehicle/VehicleController.h"

namespace vx {

void RegisterCustomisationTypes(Engine& engine) {
  // A new component needs its header above and a line below, or it is not registered here.
  auto& t = engine.types();
  t.AddComponent<VX_Wheel>("VX_Wheel");
  // VX_CarMod.h merely forward-declares MeshRenderer and Projector; their headers above complete
  // the types its fields point to.
  t.AddComponent<VX_CarMod>("VX_CarMod");
  t.AddComponent<CameraController>("CameraController");
  t.AddComponent<TouchCamera>("TouchCamera");
  t.AddComponent<PinchZoom>("PinchZoom");
  t.AddComponent<VX_CameraOrbit>("VX_CameraOrbit");
  t.AddComponent<CameraOrbit>("CameraOrbit");
  t.AddComponent<GarageCarManager>("GarageCarManager");
}

}  // namespace vx
