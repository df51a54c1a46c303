/*
 * Adds ColorPickerWidget to the engine's type registry as a component, under its own class name.
 */
#include "platform/colorpicker/ColorPickerTypes.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "platform/colorpicker/ColorPickerWidget.h"

namespace vx {

void RegisterColorPickerTypes(Engine& engine) {
  engine.types().AddComponent<ColorPickerWidget>("ColorPickerWidget");
}

}  // namespace vx
