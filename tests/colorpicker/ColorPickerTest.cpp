// The colour picker: its conversions between colours and hue/saturation/value, the gradients it
// asks the interface to draw, and the shipped picker clicked through the pointer as a player
// clicks it.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameTypes.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/math/Hsv.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ColorField.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "platform/colorpicker/ColorPickerWidget.h"
#include "tests/support/TestSupport.h"

namespace vx::test {
namespace {

constexpr float kTolerance = 1e-5f;

void ExpectColor(Color got, Color want, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, kTolerance) << what;
  EXPECT_NEAR(got.g, want.g, kTolerance) << what;
  EXPECT_NEAR(got.b, want.b, kTolerance) << what;
  EXPECT_NEAR(got.a, want.a, kTolerance) << what;
}

TEST(HsvTest, ConvertsPureHuesGreysBlackAndWhite) {
  struct Case {
    const char* what;
    Color rgb;
    Hsv hsv;
  };
  const Case cases[] = {
      {"red", {1, 0, 0}, {0, 1, 1}},
      {"yellow", {1, 1, 0}, {60, 1, 1}},
      {"green", {0, 1, 0}, {120, 1, 1}},
      {"cyan", {0, 1, 1}, {180, 1, 1}},
      {"blue", {0, 0, 1}, {240, 1, 1}},
      {"magenta", {1, 0, 1}, {300, 1, 1}},
      {"orange", {1, 0.5f, 0}, {30, 1, 1}},
      {"dark teal", {0, 0.4f, 0.3f}, {165, 1, 0.4f}},
      {"pale violet", {0.8f, 0.6f, 1}, {270, 0.4f, 1}},
      {"mid grey", {0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}},
      {"black", {0, 0, 0}, {0, 0, 0}},
      {"white", {1, 1, 1}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    const Hsv got = RgbToHsv(c.rgb);
    EXPECT_NEAR(got.h, c.hsv.h, 1e-3f) << c.what;
    EXPECT_NEAR(got.s, c.hsv.s, kTolerance) << c.what;
    EXPECT_NEAR(got.v, c.hsv.v, kTolerance) << c.what;
    ExpectColor(HsvToRgb(c.hsv), c.rgb, c.what);
  }
  // A full turn is red again; channels outside 0..1 are read clamped.
  ExpectColor(HsvToRgb({360, 1, 1}), {1, 0, 0}, "360 degrees");
  ExpectColor(HsvToRgb({-120, 1, 1}), {0, 0, 1}, "-120 degrees");
  EXPECT_NEAR(RgbToHsv({2, -1, 0}).v, 1, kTolerance);
  EXPECT_NEAR(RgbToHsv({NAN, 0.5f, 0}).h, 120, 1e-3f);  // read as (0, 0.5, 0)
}

TEST(HsvTest, RoundTripsEveryColourOfAGrid) {
  for (float r = 0; r <= 1; r += 0.125f)
    for (float g = 0; g <= 1; g += 0.125f)
      for (float b = 0; b <= 1; b += 0.125f) {
        const Color c{r, g, b, 0.25f};
        ExpectColor(HsvToRgb(RgbToHsv(c), c.a), c, "round trip");
      }
}

// The colour a renderer shows at (x, y) of a field: its bands composed in order, each one's
// corner colours interpolated linearly, blended by alpha over what is below.
Color Composed(const ColorField& f, float x, float y) {
  Color out = Color::Clear();
  for (const ColorBand& b : f.Bands()) {
    if (x < b.part.x || x > b.part.x + b.part.width || y < b.part.y || y > b.part.y + b.part.height)
      continue;
    const float u = (x - b.part.x) / b.part.width, v = (y - b.part.y) / b.part.height;
    const Color c = Color::Lerp(Color::Lerp(b.bottomLeft, b.bottomRight, u),
                                Color::Lerp(b.topLeft, b.topRight, u), v);
    out = {c.r * c.a + out.r * (1 - c.a), c.g * c.a + out.g * (1 - c.a),
           c.b * c.a + out.b * (1 - c.a), c.a + out.a * (1 - c.a)};
  }
  return out;
}

TEST(ColorFieldTest, BandsDrawTheExactHueStripAndSaturationValueSquare) {
  ColorField strip;
  for (float y = 0; y <= 1; y += 1.0f / 24)
    ExpectColor(Composed(strip, 0.5f, y), HsvToRgb({y * 360, 1, 1}), "vertical strip");
  strip.vertical = false;
  for (float x = 0; x <= 1; x += 1.0f / 24)
    ExpectColor(Composed(strip, x, 0.3f), HsvToRgb({x * 360, 1, 1}), "horizontal strip");

  ColorField square;
  square.kind = ColorFieldKind::SaturationValue;
  for (float hue : {0.0f, 75.0f, 200.0f, 330.0f}) {
    square.hue = hue;
    for (float s = 0; s <= 1; s += 0.25f)
      for (float v = 0; v <= 1; v += 0.25f)
        ExpectColor(Composed(square, s, v), HsvToRgb({hue, s, v}), "square");
  }
}

TEST(ColorPickerTest, KeepsTheColourItWasSetToAndRebuildsHueSaturationAndValue) {
  ColorPickerWidget picker;
  const Color paint{0.2f, 0.55f, 0.9f, 0.6f};
  picker.SetColor(paint);
  EXPECT_EQ(picker.GetColor(), paint);  // exactly: an unchanged picker stores what it was given
  const Hsv expected = RgbToHsv(paint);
  EXPECT_FLOAT_EQ(picker.hsv().h, expected.h);

  // Picking keeps the colour's alpha: the tint's opacity is the slider's business.
  picker.PickSaturationValue({1, 1});
  ExpectColor(picker.GetColor(), HsvToRgb({expected.h, 1, 1}, 0.6f), "full saturation");
  picker.PickHue(1.0f / 3);
  ExpectColor(picker.GetColor(), {0, 1, 0, 0.6f}, "green");

  // No hue in a grey: the one picked stays. Black keeps the saturation too.
  picker.SetColor({0.5f, 0.5f, 0.5f, 1});
  EXPECT_NEAR(picker.hsv().h, 120, 1e-3f);
  EXPECT_EQ(picker.hsv().s, 0);
  picker.PickSaturationValue({0.5f, 1});
  ExpectColor(picker.GetColor(), HsvToRgb({120, 0.5f, 1}), "green again from grey");
  picker.SetColor(Color::Black());
  EXPECT_NEAR(picker.hsv().h, 120, 1e-3f);
  EXPECT_EQ(picker.hsv().s, 0.5f);
  EXPECT_EQ(picker.hsv().v, 0);
  picker.SetColor(Color::White());
  EXPECT_NEAR(picker.hsv().h, 120, 1e-3f);
  EXPECT_EQ(picker.hsv().s, 0);
  EXPECT_EQ(picker.hsv().v, 1);
}

// The shipped picker under a canvas, clicked through the interface's pointer path.
class ShippedPickerTest : public ::testing::Test {
 protected:
  ShippedPickerTest() {
    RegisterGameTypes(engine_);
    SceneObject& canvas = engine_.CreateObject("Canvas");
    canvas.Add<Canvas>();
    auto t = engine_.resources().Load<Template>("VX_Assets/UI/ColorPicker");
    EXPECT_NE(t, nullptr);
    if (t) picker_ = engine_.Copy(*t, &canvas)->Get<ColorPickerWidget>();
    engine_.Step(1.0f / 60);
  }
  void Click(const std::string& part, Vec2 at) {
    UiSystem& ui = UiSystem::Of(engine_);
    const Rect r = *ui.RectOf(*engine_.Find("Canvas/Picker/" + part));
    const Vec2 p{r.x + r.width * at.x, r.y + r.height * at.y};
    ui.PointerDown(0, p);
    ui.PointerUp(0, p);
  }
  Vec2 AnchorOf(const std::string& path) {
    return engine_.Find("Canvas/Picker/" + path)->Get<UiRect>()->anchorMin;
  }

  ScratchDir scratch_{"vx-picker"};
  Engine engine_{EngineOptions{VX_CONTENT_DIR, scratch_.path(), nullptr}};
  ColorPickerWidget* picker_ = nullptr;
};

TEST_F(ShippedPickerTest, ClicksOnTheStripAndTheSquarePickTheColourAndMoveTheMarkers) {
  ASSERT_NE(picker_, nullptr);
  EXPECT_TRUE(ErrorLines(engine_.log()).empty()) << ErrorLines(engine_.log()).front();
  picker_->SetColor({1, 0, 0, 1});
  Click("Hue", {0.5f, 2.0f / 3});  // two thirds up the strip: blue
  ExpectColor(picker_->GetColor(), {0, 0, 1, 1}, "blue");
  EXPECT_NEAR(AnchorOf("Hue/Marker").y, 2.0f / 3, kTolerance);
  EXPECT_NEAR(engine_.Find("Canvas/Picker/SV")->Get<ColorField>()->hue, 240, 1e-3f);

  Click("SV", {0.25f, 0.5f});
  ExpectColor(picker_->GetColor(), HsvToRgb({240, 0.25f, 0.5f}), "pale dark blue");
  EXPECT_NEAR(AnchorOf("SV/Marker").x, 0.25f, kTolerance);
  EXPECT_NEAR(AnchorOf("SV/Marker").y, 0.5f, kTolerance);
  ExpectColor(engine_.Find("Canvas/Picker/Swatch")->Get<Image>()->color, picker_->GetColor(),
              "swatch");

  // A drag that leaves the square holds at its edge.
  UiSystem& ui = UiSystem::Of(engine_);
  const Rect sv = *ui.RectOf(*engine_.Find("Canvas/Picker/SV"));
  ui.PointerDown(0, sv.center());
  ui.PointerMove(0, {sv.x + sv.width * 2, sv.y - 50});
  ui.PointerUp(0, {sv.x + sv.width * 2, sv.y - 50});
  EXPECT_NEAR(picker_->hsv().s, 1, kTolerance);
  EXPECT_NEAR(picker_->hsv().v, 0, kTolerance);
}

}  // namespace
}  // namespace vx::test
