/*
 * Registers the widget component types with the engine and adds the system that serves them.
 */
#include "engine/ui/UiModule.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ColorField.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextOutline.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace vx {

void RegisterUi(Engine& engine) {
  auto& types = engine.types();
  // The string is the type name that content writes, as in "type": "ColorField", so changing one
  // breaks the content that uses it.
  types.AddComponent<Canvas>("Canvas");
  types.AddComponent<UiRect>("UiRect");
  types.AddComponent<UiGroup>("UiGroup");
  types.AddComponent<Image>("Image");
  types.AddComponent<Text>("Text");
  types.AddComponent<TextOutline>("TextOutline");
  types.AddComponent<Button>("Button");
  types.AddComponent<Slider>("Slider");
  types.AddComponent<DragArea>("DragArea");
  types.AddComponent<ColorField>("ColorField");
  // Slider and DragArea look the system up when deactivated and skip their cleanup if there is
  // none.
  engine.AddSystem<UiSystem>(engine);
}

}  // namespace vx
