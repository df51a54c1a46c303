/*
 * Drives small scene components that share no state with one another. Where a component needs
 * setup it is done in OnFirstFrame, and OnFrame then advances it by the engine's clock; the label
 * alone also draws, in OnImmediateDraw, from the time its OnFrame has smoothed.
 */
#include "driving/WorldBehaviours.h"

#include <cstdio>

#include "core/WorldManager.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/graphics/LensFlare.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/UiSystem.h"

namespace vx {

namespace {
constexpr int kGarageScene = 2;
constexpr float kProjectileLife = 5;  // seconds
constexpr float kFrameTimeSmoothing = 0.1f;
constexpr int kLabelHeightPercent = 2;  // of the screen's height
}  // namespace

void LightFlareBlink::OnFirstFrame() {
  flare = Get<LensFlare>();
  nextBlinkTime = toggleTime;
  Scene* active = engine().scenes().active();
  // The active scene decides this and replaces the value the field held; with no active scene the
  // flare does not blink.
  blink = active && active->buildIndex() == kGarageScene;
}

void LightFlareBlink::OnFrame() {
  totalTime += engine().time().deltaTime();
  if (!blink || totalTime < nextBlinkTime) return;
  if (flare) flare->SetEnabled(!flare->enabled());
  // Counting from the due time, not from now, keeps the rhythm: with 0.5 s a switch made at 0.52
  // is followed by one due at 1.0, not 1.02.
  nextBlinkTime += toggleTime;
}

void RotateScript::OnFrame() {
  transform().Rotate(Vec3::Up(), speed * engine().time().deltaTime());
}

void VX_ScrollingArrow::OnFirstFrame() { rend = Get<MeshRenderer>(); }

void VX_ScrollingArrow::OnFrame() {
  if (!rend) return;
  const float t = static_cast<float>(engine().time().time());
  rend->material()->SetTextureOffset("_MainTex", {t * scrollSpeed, 0});
}

void Projectile::OnFirstFrame() { timer = kProjectileLife; }

void Projectile::OnFrame() {
  // The object goes on the first frame that finds the timer already at or below zero, one frame
  // after it ran out.
  if (timer > 0)
    timer -= engine().time().deltaTime();
  else
    engine().Destroy(&object());
}

// The choice is made once, so a later change of showFPS has no effect on this label.
void FPSDisplay::OnFirstFrame() {
  if (WorldManager::world && WorldManager::world->showFPS) return;
  off_ = true;
  object().Hide();
}

void FPSDisplay::OnFrame() {
  if (off_) return;
  // A moving average takes a tenth of each difference: from 0.016 s, a frame of 0.036 s gives
  // 0.018 s.
  deltaTime += (engine().time().deltaTime() - deltaTime) * kFrameTimeSmoothing;
}

void FPSDisplay::OnImmediateDraw() {
  // The zero test also guards the division by deltaTime below.
  if (off_ || deltaTime <= 0) return;
  const Application& app = Application::Of(engine());
  const int h = app.screenHeight() * kLabelHeightPercent / 100;
  char text[64];
  std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", deltaTime * 1000.0f, 1.0f / deltaTime);
  UiSystem::Of(engine()).DrawLabel(
      Rect(0, 0, static_cast<float>(app.screenWidth()), static_cast<float>(h)), text, h, textAnchor,
      color);
}

}  // namespace vx
