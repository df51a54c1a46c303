/*
 * Scenes written as JSON are loaded and then probed through the UI system, which works out
 * rectangles, finds the widget under a point and passes pointer events to buttons and sliders.
 * Those widgets call operations by name on other objects, here on Menu, which records what reached
 * it. Coordinates are in a canvas 720 units high with y pointing up; at the default screen size it
 * is 1280 wide, so its centre is (640, 360). Pointer events carry an id, and a press and its
 * release must use the same one.
 */
#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "tests/graphics/ModelFixture.h"

namespace vx::test {
namespace {

// Stands for a screen controller: operations that buttons and sliders call by name.
struct Menu : Component {
  int total = 0;
  std::vector<float> seen;
  void Add(int n) { total += n; }
  // A null slider is noted as -1, which lies outside the tested slider's range of 0.3 to 0.8 and
  // so cannot pass for a real value.
  void Take(Slider* s) { seen.push_back(s ? s->value() : -1); }
  // Content can call only what is registered here under a name; the "op" texts in the Shop scene
  // must match these strings.
  template <class B>
  static void Describe(B& t) {
    t.op("Add", &Menu::Add);
    t.op("Take", &Menu::Take);
  }
};

class UiTest : public ModelTest {
 protected:
  // The type has to be registered before a scene is loaded, because content names it as "Menu".
  UiTest() { engine().types().AddComponent<Menu>("Menu"); }
  UiSystem& ui() { return *engine().system<UiSystem>(); }
  // A bare name means that a button or slider takes the pointer, a name in parentheses that
  // something else stops it, and "-" that nothing is there.
  std::string HitName(Vec2 p) {
    UiHit h = ui().HitTest(p);
    if (!h) return "-";
    if (h.button) return h.button->object().name();
    if (h.slider) return h.slider->object().name();
    return "(" + h.object->name() + ")";
  }
  void Click(Vec2 p) {
    ui().PointerDown(0, p);
    ui().PointerUp(0, p);
  }
};

TEST_F(UiTest, RectanglesFollowAnchorsPivotAndScale) {
  // A negative size on stretched anchors is an inset: Full is 1280 - 20 by 720 - 20, centred, so
  // it starts at (10, 10).
  Scene* s = LoadScene("Layout", R"([{"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [
      {"name": "Full", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                       "size": [-20, -20]}],
       "children": [{"name": "Corner", "scale": [2, 2, 1],
          "components": [{"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1],
                          "pivot": [1, 1], "position": [-5, -5], "size": [100, 40]}],
          "children": [{"name": "Inner", "components": [{"type": "UiRect", "size": [10, 10]}]}]}]},
      {"name": "Plain", "children": [{"name": "Centred", "components": [{"type": "UiRect"}]}]}
    ]}])");
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(Errors().empty()) << Errors().front();
  struct Case {
    const char* path;
    Rect rect;
  };
  // Rectangles are x, y, width, height. Full ends at (1270, 710), so Corner's pivot is at (1265,
  // 705), and its 100 x 40 doubles to 200 x 80. Inner inherits the scale: its 10 units become 20
  // around Corner's centre (1165, 665). Centred has the default 100 x 100 around (640, 360).
  const Case cases[] = {
      {"Canvas/Full", {10, 10, 1260, 700}},
      // Pivot at its top-right corner, 5 units in from the parent's; scaled 2x about the pivot.
      {"Canvas/Full/Corner", {1265 - 200, 705 - 80, 200, 80}},
      {"Canvas/Full/Corner/Inner", {1065 + 100 - 10, 625 + 40 - 10, 20, 20}},
      {"Canvas/Plain/Centred", {590, 310, 100, 100}},  // no rectangle: the parent's is passed on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = ui().RectOf(*s->Find(c.path));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, c.rect);
  }
  // On a wider screen the canvas keeps 720 units of height and grows in width.
  engine().system<Application>()->SetScreenSize(2560, 1080);
  // The scale is 1080 / 720 = 1.5, so the width is 2560 / 1.5, about 1706.7 units, and screen
  // point (300, 150) divides down to (200, 100).
  EXPECT_EQ(ui().canvasSize(), Vec2(2560 / 1.5f, 720));
  EXPECT_EQ(ui().ScreenToCanvas({300, 150}), Vec2(200, 100));
}

TEST_F(UiTest, PointerTakesTheTopMostShownWidget) {
  // Back comes first in the content but has the higher sortOrder, so the two orders disagree on
  // purpose. Front and Panel cover the same square, which makes the point (940, 360) decide
  // between the canvases.
  Scene* s = LoadScene("Stack", R"([
    {"name": "Back", "components": [{"type": "Canvas", "sortOrder": 1}], "children": [
      {"name": "Front", "components": [{"type": "UiRect", "position": [300, 0], "size": [100, 100]},
                                      {"type": "Button"}]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Low", "components": [{"type": "UiRect", "size": [400, 400]}, {"type": "Image"},
                                    {"type": "Button"}]},
      {"name": "High", "components": [{"type": "UiRect", "size": [200, 200]}, {"type": "Image"},
                                     {"type": "Button"}],
       "children": [{"name": "Label", "components": [{"type": "UiRect", "size": [50, 20]},
                                                     {"type": "Text", "text": "Buy"}]}]},
      {"name": "Glass", "components": [{"type": "UiRect", "size": [100, 100]},
                                      {"type": "Image", "blocksPointer": false}]},
      {"name": "Slider", "components": [{"type": "UiRect", "position": [0, -300], "size": [200, 20]},
                                       {"type": "Slider"}]},
      {"name": "Panel", "components": [{"type": "UiRect", "position": [300, 0], "size": [100, 100]},
                                      {"type": "Image"}]}
    ]}])");
  ASSERT_NE(s, nullptr);
  // Four widgets lie here: Low, High, its Label, and Glass on top. Glass lets the pointer through
  // because blocksPointer is false.
  const Vec2 centre{640, 360};
  EXPECT_EQ(HitName(centre), "High");  // the label belongs to the button it sits on
  // x = 790 is past High, which ends at 740, but still within Low, which ends at 840.
  EXPECT_EQ(HitName({640 + 150, 360}), "Low");
  EXPECT_EQ(HitName({640, 60}), "Slider");
  EXPECT_EQ(HitName({940, 360}), "Front");  // the canvas with the higher sortOrder is on top
  EXPECT_EQ(HitName({10, 10}), "-");

  s->Find("Canvas/High")->Hide();
  EXPECT_EQ(HitName(centre), "Low");
  s->Find("Back")->Hide();
  EXPECT_EQ(HitName({940, 360}), "(Panel)");  // a plain image stops the pointer
  // Disabling the button does not remove its image, which goes on stopping the pointer.
  s->Find("Canvas/Low")->Get<Button>()->SetEnabled(false);
  EXPECT_EQ(HitName(centre), "(Low)");

  std::vector<std::string> order;
  // Collect gives a parent before its children and siblings in content order. Hidden objects are
  // left out with their children, so Label is gone along with High.
  for (const auto& e : ui().Collect()) order.push_back(e.object->name());
  EXPECT_THAT(order, ::testing::ElementsAre("Canvas", "Low", "Glass", "Slider", "Panel"));
}

TEST_F(UiTest, ContentWiredWidgetsCallOperationsByName) {
  Scene* s = LoadScene("Shop", R"([
    {"name": "Shop", "id": "shop", "components": [{"type": "Menu"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Buy", "components": [{"type": "UiRect", "size": [200, 80]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "shop", "op": "Add", "arg": 5},
                                       {"target": "shop", "op": "Add", "arg": 1}]}]},
      {"name": "Broken", "components": [{"type": "UiRect", "position": [0, 200]},
        {"type": "Button", "onClick": [{"target": "shop", "op": "Fly"}]}]},
      {"name": "Opacity", "id": "opacity", "components": [
        {"type": "UiRect", "position": [0, -200], "size": [200, 20]},
        {"type": "Slider", "minValue": 0.3, "maxValue": 0.8, "value": 0.5, "fill": "fill",
         "onValueChanged": [{"target": "shop", "op": "Take"}]}],
        "children": [{"name": "Fill", "id": "fill", "components": [
          {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
          {"type": "Image"}]}]}
    ]}])");
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(Errors().empty()) << Errors().front();
  auto* menu = s->Find("Shop")->Get<Menu>();
  auto* buy = s->Find("Canvas/Buy")->Get<Button>();
  int codeCalls = 0;
  // The lambda holds codeCalls by reference. Listeners added in code run in addition to the calls
  // wired in content.
  buy->AddListener([&] { ++codeCalls; });

  Click({640, 360});                                  // the pointer's path
  EXPECT_TRUE(s->Find("Canvas/Buy")->Call("Press"));  // the script's and tests' path
  // One press runs both wired calls, 5 + 1 = 6, so two presses make 12.
  EXPECT_EQ(menu->total, 12);
  EXPECT_EQ(codeCalls, 2);

  ui().PointerDown(0, {640, 360});  // down on the button, up somewhere else: no click
  EXPECT_TRUE(buy->held());
  ui().PointerUp(0, {100, 100});
  EXPECT_FALSE(buy->held());
  // A button that is not interactable ignores the pointer and the "Press" operation alike, so the
  // total stays at 12.
  buy->interactable = false;
  Click({640, 360});
  s->Find("Canvas/Buy")->Call("Press");
  EXPECT_EQ(menu->total, 12);

  // The missing operation is reported when the button is pressed; loading the scene raised no
  // error for it.
  s->Find("Canvas/Broken")->Call("Press");
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0],
            "button \"Broken\": \"Shop\" has no operation \"Fly\" that takes this argument");

  // Dragging along the slider sets its value; each change passes the slider to the listener.
  auto* slider = s->Find("Canvas/Opacity")->Get<Slider>();
  // The slider is 200 wide around x = 640, so it runs from 540 to 740. The middle gives 0.3 + 0.5
  // x 0.5 = 0.55, and 900 is held to 0.8. The release applies its own position too, which is where
  // the third value comes from.
  ui().PointerDown(1, {540, 160});  // its left end: the minimum
  ui().PointerMove(1, {640, 160});
  ui().PointerMove(1, {640, 160});  // no change, no call
  ui().PointerUp(1, {900, 160});    // past the right end: the maximum
  EXPECT_THAT(menu->seen, ::testing::ElementsAre(0.3f, 0.55f, 0.8f));
  EXPECT_FLOAT_EQ(slider->value(), 0.8f);
  // The fill's right anchor is the value's share of the range, (value - 0.3) / 0.5, so it is 1 at
  // 0.8 and 0 at 0.3.
  EXPECT_FLOAT_EQ(s->Find("Canvas/Opacity/Fill")->Get<UiRect>()->anchorMax.x, 1);
  // Setting the value from code is clamped in the same way and also calls the listener, hence the
  // fourth entry.
  slider->SetValue(0.1f);
  EXPECT_FLOAT_EQ(slider->value(), 0.3f);
  EXPECT_FLOAT_EQ(s->Find("Canvas/Opacity/Fill")->Get<UiRect>()->anchorMax.x, 0);
  EXPECT_EQ(menu->seen.size(), 4u);
}

// The label is asked for anew in each frame's draw callback, and nothing keeps it beyond that.
struct FrameLabel : Component {
  void OnImmediateDraw() override {
    engine().system<UiSystem>()->DrawLabel({0, 0, 100, 14}, "12.0 ms (83 fps)", 14,
                                           TextAlignment::UpperLeft, Color::White());
  }
};

TEST_F(UiTest, ImmediateLabelsAreDrawnByActiveComponentsEachFrame) {
  auto& o = engine().CreateObject("Fps");
  o.Add<FrameLabel>();
  Frame();
  ASSERT_EQ(ui().labels().size(), 1u);
  EXPECT_EQ(ui().labels()[0].text, "12.0 ms (83 fps)");
  // A hidden object gets no draw callback, so the next frame's list, built from nothing, is empty.
  o.Hide();
  Frame();
  EXPECT_TRUE(ui().labels().empty());
}

}  // namespace
}  // namespace vx::test
