// The interface as drawn: where widgets land on a frame of a given size, image fill and
// sprites, group alpha, a held button, texts with their size markup, line breaks, alignment
// and outline, the colour fields' gradients, and the immediate-mode labels.
#include <gtest/gtest.h>

#include "GlFixture.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Hsv.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ColorField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextOutline.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "render/UiRenderer.h"

namespace vx::test {
namespace {

constexpr int kW = 640, kH = 360;  // half the reference canvas: one unit is half a pixel

struct Ink {
  int count = 0;
  int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
};

// Pixels brighter than `threshold` (sum of r, g, b) inside a box.
Ink Bright(const Bitmap& f, int x0, int y0, int x1, int y1, int threshold = 300) {
  Ink ink;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Rgba c = f.at(x, y);
      if (c.r + c.g + c.b < threshold) continue;
      ++ink.count;
      ink.minX = std::min(ink.minX, x);
      ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y);
      ink.maxY = std::max(ink.maxY, y);
    }
  return ink;
}

class UiDrawTest : public GlTest {
 protected:
  SceneObject& Canvas() {
    auto& c = engine().CreateObject("Canvas");
    c.Add<vx::Canvas>();
    return c;
  }
  // A widget of `size` units with its lower-left corner at `at`, from the canvas's lower left.
  SceneObject& Widget(SceneObject& parent, const char* name, Vec2 at, Vec2 size) {
    auto& o = engine().CreateObject(name, &parent);
    auto& r = o.Add<UiRect>();
    r.anchorMin = r.anchorMax = {0, 0};
    r.pivot = {0, 0};
    r.position = at;
    r.size = size;
    return o;
  }
  Image& AddImage(SceneObject& o, Color c) {
    auto& img = o.Add<Image>();
    img.color = c;
    return img;
  }
  Text& AddText(SceneObject& o, std::string s, int size, TextAlignment a) {
    auto& t = o.Add<Text>();
    t.text = std::move(s);
    t.fontSize = size;
    t.alignment = a;
    return t;
  }
};

TEST_F(UiDrawTest, ImagesLandWhereTheLayoutPutsThemAndFill) {
  auto& canvas = Canvas();
  // 400 x 200 units from (100, 100): pixels 50..250 across, 210..310 down on a 640 x 360 frame.
  auto& bar = Widget(canvas, "Bar", {100, 100}, {400, 200});
  auto& img = AddImage(bar, Color(1, 0, 0));
  Bitmap f = DrawAt(kW, kH);
  EXPECT_EQ(f.at(60, 300), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(f.at(240, 215), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(f.at(45, 300), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(f.at(60, 205), (Rgba{0, 0, 0, 255}));

  img.kind = ImageKind::Filled;
  img.SetFillAmount(0.25f);
  f = DrawAt(kW, kH);
  EXPECT_EQ(f.at(95, 260).r, 255);
  EXPECT_EQ(f.at(105, 260).r, 0);
  img.SetFillAmount(0.75f);
  f = DrawAt(kW, kH);
  EXPECT_EQ(f.at(195, 260).r, 255);
  EXPECT_EQ(f.at(205, 260).r, 0);

  // The same layout on a frame twice the size covers twice the pixels: the canvas scales with
  // the height.
  img.SetFillAmount(1);
  f = DrawAt(kW * 2, kH * 2);
  EXPECT_EQ(f.at(110, 600).r, 255);
  EXPECT_EQ(f.at(90, 600).r, 0);
}

TEST_F(UiDrawTest, AWidgetHiddenLeavesNoTraceOverTheScene) {
  // The view of the frame's own size is drawn into the frame the interface was drawn on last
  // time: each frame covers it afresh, whatever the camera clears and the view's size.
  auto& camObj = engine().CreateObject("Camera");
  auto& cam = camObj.Add<Camera>();
  cam.isMain = true;
  auto& canvas = Canvas();
  for (CameraClear clear : {CameraClear::Sky, CameraClear::Color, CameraClear::DepthOnly})
    for (float scale : {1.0f, 0.5f}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(clear) << " at " << scale);
      cam.clear = clear;
      cam.clearColor = Color(0.2f, 0.3f, 0.4f);
      RenderQuality q;
      q.resolutionScale = scale;
      const Bitmap before = DrawAt(kW, kH, q);
      auto& panel = Widget(canvas, "Panel", {100, 100}, {400, 200});
      AddImage(panel, Color(1, 1, 1));
      EXPECT_EQ(DrawAt(kW, kH, q).at(60, 300), (Rgba{255, 255, 255, 255}));
      panel.Hide();
      EXPECT_TRUE(DrawAt(kW, kH, q).pixels == before.pixels);
      engine().Destroy(&panel);
    }
}

TEST_F(UiDrawTest, ColourFieldsDrawTheirGradientsExactlyAtEveryPixel) {
  auto& canvas = Canvas();
  // 200 x 200 units at the lower left: pixels 0..100 across, 260..360 down.
  auto& square = Widget(canvas, "SV", {0, 0}, {200, 200}).Add<ColorField>();
  square.kind = ColorFieldKind::SaturationValue;
  square.hue = 200;
  Widget(canvas, "Hue", {400, 0}, {40, 200}).Add<ColorField>();  // a hue strip, red at the foot
  Bitmap f = DrawAt(kW, kH);
  auto expect = [&](int x, int y, Color want) {
    const Rgba got = f.at(x, y);
    EXPECT_NEAR(got.r, want.r * 255, 3) << x << ", " << y;
    EXPECT_NEAR(got.g, want.g * 255, 3) << x << ", " << y;
    EXPECT_NEAR(got.b, want.b * 255, 3) << x << ", " << y;
  };
  for (int y = 262; y < 360; y += 7) {
    const float v = 1 - (static_cast<float>(y - 260) + 0.5f) / 100;  // up the field
    for (int x = 2; x < 100; x += 7)
      expect(x, y, HsvToRgb({200, (static_cast<float>(x) + 0.5f) / 100, v}));
    expect(210, y, HsvToRgb({v * 360, 1, 1}));
  }
}

TEST_F(UiDrawTest, SpritePartsGroupAlphaAndPressedButtons) {
  auto& canvas = Canvas();
  // A sprite taking the right half (green) of a red | green texture.
  auto tex = std::make_shared<Texture>(2, 1);
  tex->SetPixel(0, 0, Color(1, 0, 0));
  tex->SetPixel(1, 0, Color(0, 1, 0));
  tex->filter = TextureFilter::Point;
  auto sprite = std::make_shared<Sprite>(tex);
  sprite->rect = {1, 0, 1, 1};
  auto& pic = Widget(canvas, "Picture", {0, 0}, {200, 200});
  AddImage(pic, Color::White()).sprite = sprite;

  auto& group = Widget(canvas, "Panel", {400, 0}, {200, 200});
  group.Add<UiGroup>().alpha = 0.5f;
  AddImage(group, Color::White());

  auto& buttonObj = Widget(canvas, "Button", {800, 0}, {200, 200});
  AddImage(buttonObj, Color::White());
  auto& button = buttonObj.Add<Button>();

  Bitmap f = DrawAt(kW, kH);
  EXPECT_EQ(f.at(50, 310), (Rgba{0, 255, 0, 255}));
  EXPECT_NEAR(f.at(250, 310).r, 128, 2);
  EXPECT_EQ(f.at(450, 310).r, 255);

  // A pointer held on the button draws it darker until it is let go.
  auto& ui = UiSystem::Of(engine());
  ASSERT_TRUE(ui.PointerDown(0, {900, 100}));
  ASSERT_TRUE(button.held());
  f = DrawAt(kW, kH);
  EXPECT_NEAR(f.at(450, 310).r, 255 * UiRenderer::kPressedShade, 2);
  ui.PointerUp(0, {900, 100});
  f = DrawAt(kW, kH);
  EXPECT_EQ(f.at(450, 310).r, 255);
}

TEST_F(UiDrawTest, TextSizesBreaksAlignmentAndOutline) {
  auto& canvas = Canvas();
  auto& bg = Widget(canvas, "Background", {0, 0}, {1280, 720});
  AddImage(bg, Color(0.5f, 0.5f, 0.5f));
  auto& box = Widget(canvas, "Label", {0, 0}, {1280, 720});
  auto& t = AddText(box, "HELLO", 40, TextAlignment::MiddleCenter);

  Bitmap f = DrawAt(kW, kH);
  Ink small = Bright(f, 0, 0, kW, kH, 600);
  ASSERT_GT(small.count, 50);
  // Centred both ways.
  EXPECT_NEAR((small.minX + small.maxX) / 2, kW / 2, 4);
  EXPECT_NEAR((small.minY + small.maxY) / 2, kH / 2, 6);

  t.text = "<size=80>HELLO</size>";
  f = DrawAt(kW, kH);
  Ink big = Bright(f, 0, 0, kW, kH, 600);
  EXPECT_NEAR(static_cast<float>(big.maxX - big.minX) / (small.maxX - small.minX), 2.0f, 0.2f);
  EXPECT_NEAR(static_cast<float>(big.maxY - big.minY) / (small.maxY - small.minY), 2.0f, 0.25f);

  // A line break stacks the words: taller, narrower.
  t.text = "HEL\nLO";
  f = DrawAt(kW, kH);
  Ink two = Bright(f, 0, 0, kW, kH, 600);
  EXPECT_GT(two.maxY - two.minY, (small.maxY - small.minY) * 2);
  EXPECT_LT(two.maxX - two.minX, small.maxX - small.minX);

  // Upper left and lower right.
  t.text = "HELLO";
  t.alignment = TextAlignment::UpperLeft;
  Ink ul = Bright(DrawAt(kW, kH), 0, 0, kW, kH, 600);
  EXPECT_LT(ul.minX, 10);
  EXPECT_LT(ul.minY, 15);
  t.alignment = TextAlignment::LowerRight;
  Ink lr = Bright(DrawAt(kW, kH), 0, 0, kW, kH, 600);
  EXPECT_GT(lr.maxX, kW - 10);
  EXPECT_GT(lr.maxY, kH - 15);

  // An outline puts dark pixels around the letters, on the grey.
  t.alignment = TextAlignment::MiddleCenter;
  auto dark = [](const Bitmap& b) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += b.at(x, y).r < 60;
    return n;
  };
  EXPECT_EQ(dark(DrawAt(kW, kH)), 0);
  auto& outline = box.Add<TextOutline>();
  outline.color = Color(0, 0, 0, 1);
  outline.distance = {2, -2};
  EXPECT_GT(dark(DrawAt(kW, kH)), 40);

  // A hidden label draws nothing.
  box.Hide();
  EXPECT_EQ(Bright(DrawAt(kW, kH), 0, 0, kW, kH, 600).count, 0);
}

// Writes a label every frame from the immediate-mode pass, as a frame-rate display would.
struct Counter : Component {
  void OnImmediateDraw() override {
    UiSystem::Of(engine()).DrawLabel({10, 10, 200, 40}, "FPS 60", 24, TextAlignment::UpperLeft,
                                     Color::White());
  }
};

TEST_F(UiDrawTest, ImmediateModeLabelsDrawInScreenPixels) {
  engine().CreateObject("Counter").Add<Counter>();
  engine().Step(1.0f / 60);
  Bitmap f = DrawAt(kW, kH);
  Ink ink = Bright(f, 0, 0, kW, kH, 600);
  EXPECT_GT(ink.count, 30);
  EXPECT_GE(ink.minX, 10);
  EXPECT_LT(ink.maxY, 50);
}

}  // namespace
}  // namespace vx::test
