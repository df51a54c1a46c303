/*
 * Builds the advert's object tree in code and keeps its texts in step with the service's
 * countdown. Open wires the component to the service and to its two labels, and OnFrame then polls
 * the time left. Closing runs through the service, which is also told when the screen's object is
 * destroyed.
 */
#include "platform/ads/AdvertScreen.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "platform/ads/AdvertService.h"

namespace vx {
namespace {

constexpr int kAboveEverything = 1000;

UiRect& Place(SceneObject& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
  auto& r = o.Add<UiRect>();
  r.anchorMin = anchorMin;
  r.anchorMax = anchorMax;
  r.position = position;
  r.size = size;
  return r;
}

Text& Label(SceneObject& o, std::string text, int size, Color color) {
  auto& t = o.Add<Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.alignment = TextAlignment::MiddleCenter;
  t.color = color;
  // Text lets the pointer through, so a press on the button's caption reaches the button beneath
  // it.
  t.blocksPointer = false;
  return t;
}

}  // namespace

SceneObject& AdvertScreen::Open(Engine& engine, AdvertService& service, bool testMode) {
  SceneObject& root = engine.CreateObject("AdvertScreen");
  engine.KeepAcrossScenes(root);
  root.Add<Canvas>().sortOrder = kAboveEverything;
  Place(root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  root.Add<Image>().color = {0.05f, 0.08f, 0.16f, 1};
  auto& screen = root.Add<AdvertScreen>();
  screen.service = &service;

  auto& title = engine.CreateObject("Title", &root);
  Place(title, {0, 0.5f}, {1, 0.5f}, {0, 60}, {0, 80});
  Label(title, testMode ? "Test advert" : "Advert", 48, Color::White());

  auto& countdown = engine.CreateObject("Countdown", &root);
  Place(countdown, {0, 0.5f}, {1, 0.5f}, {0, -20}, {0, 40});
  screen.countdown = &Label(countdown, "", 26, {0.8f, 0.85f, 0.9f, 1});

  auto& close = engine.CreateObject("Close", &root);
  Place(close, {1, 1}, {1, 1}, {-100, -50}, {160, 56});
  close.Add<Image>().color = {0.2f, 0.24f, 0.32f, 1};
  // The service is captured by reference, so it must outlive this button.
  close.Add<Button>().AddListener([&service] { service.Close(); });
  auto& label = engine.CreateObject("Label", &close);
  Place(label, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  screen.closeLabel = &Label(label, "Skip", 24, Color::White());
  // Fills both texts at once, so the empty countdown is not left standing until the next frame;
  // the service and label pointers must be set by now.
  screen.OnFrame();
  return root;
}

void AdvertScreen::OnFrame() {
  if (!service) return;
  // Rounding up keeps the count from reaching 0 early: 4.2 seconds left reads 5 and 0.3 reads 1,
  // while exactly 0 switches both texts.
  const double left = service->secondsLeft();
  if (countdown)
    countdown->SetText(left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left)))
                                : "Reward earned");
  if (closeLabel) closeLabel->SetText(left > 0 ? "Skip" : "Close");
}

void AdvertScreen::OnDestroyed() {
  // Passes the object this component sits on, the same root that Open returned.
  if (service) service->ScreenGone(&object());
}

}  // namespace vx
