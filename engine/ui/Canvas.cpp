/*
 * Keeps each canvas known to the engine's UiSystem while it is active.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/UiSystem.h"

namespace vx {

void Canvas::OnActivated() { UiSystem::Of(engine()).Add(*this); }
void Canvas::OnDeactivated() { UiSystem::Of(engine()).Remove(*this); }

}  // namespace vx
