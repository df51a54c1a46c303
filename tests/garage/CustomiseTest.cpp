// The customise screens on the real garage scene: the hub and its badges, the seven colour
// screens' preview, purchase and restore, the wheel screen, vinyl decals, the screens with
// nothing to restore, Escape as the back key, and the developer's car-edit save.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include "GarageFixture.h"
#include "core/VX_Decals.h"
#include "core/VX_RimSize.h"
#include "customisation/CameraController.h"
#include "customisation/VX_CarMod.h"
#include "customisation/VX_Wheel.h"
#include "customisation/VehicleCustomizer.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Projector.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "garage/RecordColors.h"
#include "platform/colorpicker/ColorPickerWidget.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCatalog.h"

namespace vx::test {
namespace {

// Ends in a slash so that a screen's name can be appended; the paths below have none, and their
// children are added with a leading slash.
const std::string kCanvas = "GarageCanvas/";
const std::string kCustomize = "GarageCanvas/MainScreen/OwnedCar/Customize";
const std::string kHub = "GarageCanvas/CustomizeScreen";
const std::string kPaintMenu = "GarageCanvas/PaintScreen";
const std::string kRimScreen = "GarageCanvas/RimScreen";
const std::string kVinyl = "GarageCanvas/VinylScreen";
constexpr int kFalcon = 0;   // interior light and LED
constexpr int kKestrel = 1;  // interior light, no LED
constexpr int kHalcyon = 2;  // LED, no interior light

// Opens the garage on a chosen car and gives short access to three things the tests compare: the
// car on show, its record in the running profile, and the wheel fitted to it. The helpers look
// their object up through the menu on each call, so they follow a change of car, but they need an
// open garage.
class CustomiseTest : public GarageFixture {
 protected:
  // The garage on an owned car with a purse of `gold` and `diamond`.
  VX_MainMenuManager& OpenOn(int car, int gold = 1'000'000, int diamond = 1'000) {
    // The profile is filled in before the garage opens, so the menu starts on this car with this
    // purse.
    Profile([&](DataFactoryManager& d) {
      d.selectedCarIndex = car;
      d.cars[static_cast<std::size_t>(car)].unlocked = true;
      d.gold = gold;
      d.diamond = diamond;
    });
    return OpenGarage();
  }
  VX_CarMod& Mod() { return *Menu()->currentCarMod; }
  DataCars& Record() { return *Menu()->CurrentRecord(); }
  // The camera's view is read from the animator's state parameter, the number the screens are told
  // apart by here; 0 is what the tests expect back at the hub.
  int View() { return Menu()->cameraControl->anim->GetInteger(CameraController::kStateParameter); }
  // Looks under the front left wheel's transform each time. Browsing can replace the fitted wheel,
  // so a pointer kept across a button press may no longer be the wheel on the car.
  VX_Wheel* FittedWheel() {
    return VehicleCustomizer::FittedWheel(Menu()->currentCarController->frontLeftWheelTransform);
  }
  // Gives the key one frame down and one frame up, so that two calls in a row count as two
  // separate presses.
  void PressEscape() {
    Input::Of(*engine_).KeyDown("escape");
    Frames(1);
    Input::Of(*engine_).KeyUp("escape");
    Frames(1);
  }
};

// How to reach each colour screen, and what it colours.
struct ColourCase {
  const char* screen;  // under the canvas
  // Buttons to press in order, starting from the main screen's customise button having been
  // pressed; paths are relative to the canvas.
  std::vector<std::string> path;
  std::string back;  // the screen the Back button returns to
  int view;
  // Where the colour lives in the car's record, against which the colour read from the car itself
  // is compared.
  record::Channels stored;
  std::function<Color(VX_CarMod&)> shown;
};

// Builds the table that one test walks through. Four screens lie behind the paint menu and return
// to it; the other three open straight from the hub and return there. Views are not unique to a
// screen: the rim colour shares view 5 with the wheel screen.
std::vector<ColourCase> ColourCases() {
  // Makes the two-step path through the paint menu: paint("Body") gives CustomizeScreen/Paint,
  // then PaintScreen/Body.
  auto paint = [](const char* button) {
    return std::vector<std::string>{"CustomizeScreen/Paint", std::string("PaintScreen/") + button};
  };
  return {
      {"BodyPaintScreen", paint("Body"), kPaintMenu, 1, record::kBody,
       [](VX_CarMod& m) { return m.GetBodyColor(); }},
      {"AccessoriesPaintScreen", paint("Accessories"), kPaintMenu, 2, record::kAccessories,
       [](VX_CarMod& m) { return m.GetAccessoriesColor(); }},
      {"RimPaintScreen", paint("Rims"), kPaintMenu, 5, record::kRim,
       [](VX_CarMod& m) { return m.GetRimColor(); }},
      {"CaliperPaintScreen", paint("Calipers"), kPaintMenu, 6, record::kCaliper,
       [](VX_CarMod& m) { return m.GetCaliperColor(); }},
      {"WindowTintScreen",
       {"CustomizeScreen/WindowTint"},
       kHub,
       3,
       record::kWindowTint,
       [](VX_CarMod& m) { return m.GetWindowTintColor(); }},
      {"InteriorLightScreen",
       {"CustomizeScreen/InteriorLight"},
       kHub,
       4,
       record::kInteriorLight,
       [](VX_CarMod& m) { return m.GetInteriorLightColor(); }},
      {"LEDScreen",
       {"CustomizeScreen/LED"},
       kHub,
       7,
       record::kLED,
       [](VX_CarMod& m) { return m.GetLEDColor(); }},
  };
}

TEST_F(CustomiseTest, TheHubOpensOnOwnedCarsOnlyWithBadgesOverTheMissingParts) {
  auto& m = OpenOn(kHalcyon);
  // The car is locked again only after the garage has opened on it, so the refusal comes from the
  // check made when the hub is asked for, not from how the garage started.
  Record().unlocked = false;
  m.OpenCustomizeScreen();
  EXPECT_FALSE(Shown(kHub));
  EXPECT_TRUE(Shown("GarageCanvas/MainScreen"));

  Record().unlocked = true;
  m.OpenCustomizeScreen();
  Frames(1);
  ASSERT_TRUE(Shown(kHub));
  EXPECT_FALSE(Shown("GarageCanvas/MainScreen"));
  EXPECT_TRUE(Shown(kHub + "/InteriorLight/ComingSoon"));
  EXPECT_FALSE(Shown(kHub + "/LED/ComingSoon"));
  Press(kHub + "/InteriorLight");  // no interior light: nothing opens
  EXPECT_TRUE(Shown(kHub));
  EXPECT_FALSE(Shown(kCanvas + "InteriorLightScreen"));
  Press(kHub + "/Back");
  EXPECT_TRUE(Shown("GarageCanvas/MainScreen"));

  // One step back from index 2 lands on index 1, the car with the opposite pair of parts, so both
  // badges must swap.
  Press("GarageCanvas/MainScreen/PreviousCar");
  ASSERT_EQ(m.currentCarIndex, kKestrel);
  Press(kCustomize);
  EXPECT_FALSE(Shown(kHub + "/InteriorLight/ComingSoon"));
  EXPECT_TRUE(Shown(kHub + "/LED/ComingSoon"));
  Press(kHub + "/LED");
  EXPECT_FALSE(Shown(kCanvas + "LEDScreen"));
}

TEST_F(CustomiseTest, EveryColourScreenPreviewsThePickAndPutsTheStoredColourBackOnLeaving) {
  auto& m = OpenOn(kFalcon);
  // Taken before any preview, to show at the end that seven visits cost nothing and stored
  // nothing.
  const auto before = Saved();
  for (const ColourCase& c : ColourCases()) {
    SCOPED_TRACE(c.screen);
    Press(kCustomize);
    for (const auto& p : c.path) Press(kCanvas + p);
    const std::string screen = kCanvas + c.screen;
    ASSERT_TRUE(Shown(screen));
    EXPECT_FALSE(Shown(kHub));
    EXPECT_FALSE(Shown(kPaintMenu));
    EXPECT_EQ(View(), c.view);
    // Read before the picker is touched; this is the colour that leaving must bring back.
    const Color stored = record::Read(Record(), c.stored);
    auto* picker = FindAny(screen + "/Picker")->Get<ColorPickerWidget>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetColor(), c.shown(Mod()));  // the picker opens on what the car shows

    picker->PickHue(0.55f);
    picker->PickSaturationValue({0.7f, 0.6f});
    Frames(1);
    const Color picked = picker->GetColor();
    // Guards the test itself: if the pick happened to equal the stored colour, the restore check
    // further down would pass without anything being restored.
    EXPECT_NE(picked, stored);
    const Color onCar = c.shown(Mod());
    // Alpha is left out on purpose of the comparison, because the window tint keeps its own
    // opacity whatever colour is picked. The check after leaving compares the whole colour, alpha
    // included.
    EXPECT_FLOAT_EQ(onCar.r, picked.r);
    EXPECT_FLOAT_EQ(onCar.g, picked.g);
    EXPECT_FLOAT_EQ(onCar.b, picked.b);

    Press(screen + "/Back");
    EXPECT_FALSE(Shown(screen));
    EXPECT_TRUE(Shown(c.back));
    EXPECT_EQ(c.shown(Mod()), stored);
    EXPECT_EQ(View(), 0);
    EXPECT_TRUE(m.cameraControl->operatePermit);
    // Paint screens return to the paint menu, one level deeper than the others, so they need one
    // more step to reach the hub.
    if (c.back == kPaintMenu) Press(kPaintMenu + "/Back");
    EXPECT_TRUE(Shown(kHub));
    // Back to the main screen, where the next round's first button is.
    Press(kHub + "/Back");
  }
  EXPECT_EQ(Saved().gold, before.gold);
  EXPECT_EQ((*Saved().cars)[kFalcon].bodyColorR, (*before.cars)[kFalcon].bodyColorR);
}

TEST_F(CustomiseTest, LeavingTheTintScreenRestoresTintAndOpacityAndTheLedStaysLit) {
  OpenOn(kFalcon);
  // The stored tint carries the opacity in its alpha, so this one value serves to check both the
  // colour and the slider.
  const Color tint = record::WindowTint(Record());
  Press(kCustomize);
  Press(kHub + "/WindowTint");
  auto* slider = FindAny(kCanvas + "WindowTintScreen/Opacity")->Get<Slider>();
  auto* picker = FindAny(kCanvas + "WindowTintScreen/Picker")->Get<ColorPickerWidget>();
  EXPECT_FLOAT_EQ(slider->value(), tint.a);
  // The opacity is moved before the hue, so that the pick that follows has a changed opacity it
  // could wrongly overwrite.
  slider->SetValue(0.75f);
  EXPECT_FLOAT_EQ(Mod().GetWindowTintColor().a, 0.75f);
  picker->PickHue(0.3f);
  Frames(1);
  EXPECT_FLOAT_EQ(Mod().GetWindowTintColor().a, 0.75f);  // the tint keeps the opacity
  EXPECT_NE(Mod().GetWindowTintColor(), tint);
  Press(kCanvas + "WindowTintScreen/Back");
  EXPECT_EQ(Mod().GetWindowTintColor(), tint);
  // The working opacity has to go back as well as the colour on the glass; the two are held
  // separately.
  EXPECT_FLOAT_EQ(Mod().tempGlassAlpha, tint.a);

  Press(kHub + "/LED");
  EXPECT_TRUE(Shown(kCanvas + "LEDScreen/Apply"));
  Press(kCanvas + "LEDScreen/Back");
  // Leaving restores the LED's colour without switching the light itself off.
  EXPECT_TRUE(Mod().LED->object().IsShown());
  EXPECT_EQ(Mod().GetLEDColor(), record::LED(Record()));
}

TEST_F(CustomiseTest, ApplyChargesEveryTimeRefusesOneShortAndStoresTheShownColour) {
  const VX_Price price = Catalogue().cars[kFalcon].bodyPaintPrice;
  // The purse below is counted in gold, so a price in diamonds would make the sums meaningless.
  ASSERT_EQ(price.priceType, VX_Price::PriceType::Gold);
  // Three times the price less one: enough for two coats and one short of a third. At a price of
  // 500 that is 1499, which falls to 999 and then to 499.
  auto& m = OpenOn(kFalcon, 2 * price.amount + price.amount - 1);
  const std::string screen = kCanvas + "BodyPaintScreen";
  Press(kCustomize);
  Press(kHub + "/Paint");
  for (int time = 0; time < 2; ++time) {
    Press(kPaintMenu + "/Body");
    auto* picker = FindAny(screen + "/Picker")->Get<ColorPickerWidget>();
    // Only the first round picks a colour. In the second the picker opens on the coat just bought,
    // and applying it unchanged is still a purchase.
    if (time == 0) picker->SetColor({0.9f, 0.1f, 0.3f, 1});
    Frames(1);
    Press(screen + "/Apply");  // the second time the very same colour: charged again
    EXPECT_TRUE(Shown(kPaintMenu));
    // After round 0 this is twice the price less one, after round 1 the price less one.
    EXPECT_EQ(Saved().gold, price.amount * (2 - time) - 1);
    EXPECT_FLOAT_EQ((*Saved().cars)[kFalcon].bodyColorR, 0.9f);
    EXPECT_FLOAT_EQ((*Saved().cars)[kFalcon].bodyColorB, 0.3f);
  }
  // One short: refused, still open and previewing; going back restores the bought colour.
  Press(kPaintMenu + "/Body");
  FindAny(screen + "/Picker")->Get<ColorPickerWidget>()->SetColor({0, 1, 0, 1});
  Frames(1);
  Press(screen + "/Apply");
  EXPECT_TRUE(Shown(screen));
  EXPECT_EQ(Mod().GetBodyColor(), Color(0, 1, 0, 1));
  EXPECT_EQ(Saved().gold, price.amount - 1);
  EXPECT_EQ(m.currentCarMod->GetBodyColor(), Color(0, 1, 0, 1));
  Press(screen + "/Back");
  // What comes back is the colour bought in this test, not the one the car had when the garage
  // opened, so a purchase also moves the point that leaving returns to.
  EXPECT_EQ(Mod().GetBodyColor(), Color(0.9f, 0.1f, 0.3f, 1));
}

TEST_F(CustomiseTest, PriceLabelsShowTheIconAndTheAmountOrFree) {
  // An empty purse, so that the free coat further down cannot be paid for by accident.
  auto& m = OpenOn(kFalcon, 0, 0);
  Image* label = m.bodyPaintPriceImage;
  const std::string amount = kCanvas + "BodyPaintScreen/Price/Amount";
  m.UpdatePriceText({VX_Price::PriceType::Gold, 1500}, label);
  EXPECT_EQ(TextAt(amount), "  1 500");  // the pattern's spaces stay
  // The icon depends on the type of price and not on the amount: the expected sprite is asked for
  // with an amount of 1, while the label was given 1500.
  EXPECT_EQ(label->sprite, world().GetPriceSprite({VX_Price::PriceType::Gold, 1}));
  m.UpdatePriceText({VX_Price::PriceType::Diamond, 0}, label);
  EXPECT_EQ(TextAt(amount), "FREE");
  // A price of nothing still shows the icon of its currency beside the word.
  EXPECT_EQ(label->sprite, world().GetPriceSprite({VX_Price::PriceType::Diamond, 1}));

  // A free coat is bought with nothing in the purse and still rings the till.
  Menu()->Cars->cars[kFalcon].caliperPaintPrice = {VX_Price::PriceType::Gold, 0};
  Press(kCustomize);
  Press(kHub + "/Paint");
  Press(kPaintMenu + "/Calipers");
  EXPECT_EQ(TextAt(kCanvas + "CaliperPaintScreen/Price/Amount"), "FREE");
  FindAny(kCanvas + "CaliperPaintScreen/Picker")->Get<ColorPickerWidget>()->SetColor({1, 1, 0, 1});
  Frames(1);
  Press(kCanvas + "CaliperPaintScreen/Apply");
  EXPECT_TRUE(Shown(kPaintMenu));
  EXPECT_FLOAT_EQ((*Saved().cars)[kFalcon].caliperColorG, 1);
  EXPECT_EQ(Saved().gold, 0);
}

TEST_F(CustomiseTest, TheWheelScreenBrowsesModelsAndSizesOnTheCarAndPutsTheEquippedPairBack) {
  // The comma makes Boot() run before engine_ is dereferenced; the catalogues are wanted here
  // before OpenOn has opened the garage.
  auto wheels = WheelCatalog::Instance(*(Boot(), engine_));
  auto sizes = VX_RimSize::Instance(*engine_);
  ASSERT_TRUE(wheels && sizes);
  const int n = static_cast<int>(wheels->wheels.size());
  auto& m = OpenOn(kFalcon);
  // The equipped pair and the fitted wheel's name are noted before browsing, as the target for the
  // restore at the end.
  const int wheel = Record().equipedWheelIndex, size = Record().equipedRimSizeIndex;
  const std::string equippedName = FittedWheel()->object().name();
  Press(kCustomize);
  Press(kHub + "/Wheels");
  EXPECT_EQ(View(), 5);
  // The screen opens on the equipped pair, which is already owned, so there is neither a price nor
  // a button to buy it.
  EXPECT_FALSE(Shown(kRimScreen + "/Price"));
  EXPECT_FALSE(Shown(kRimScreen + "/Apply"));

  // Every model, fitted at once, with its price; the list stops at its ends.
  while (m.currentWheelIndex > 0) Press(kRimScreen + "/PreviousWheel");
  // One press more than needed: at index 0 the list must stay put and not wrap to the last wheel.
  Press(kRimScreen + "/PreviousWheel");
  EXPECT_EQ(m.currentWheelIndex, 0);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FittedWheel()->object().name(),
              wheels->wheels[static_cast<std::size_t>(i)].wheel->root().name());
    // The size has not been touched yet, so the wheel index alone decides whether the pair on show
    // is the equipped one.
    const bool equipped = i == wheel;
    EXPECT_EQ(Shown(kRimScreen + "/Apply"), !equipped);
    if (!equipped) {
      const VX_Price& p = wheels->wheels[static_cast<std::size_t>(i)].price;
      EXPECT_EQ(TextAt(kRimScreen + "/Price/Amount"),
                p.amount ? VX_MainMenuManager::PatternText(p.amount) : "FREE");
    }
    // On the last round this press goes past the end, and the check after the loop shows that the
    // index stayed at n - 1.
    Press(kRimScreen + "/NextWheel");
  }
  EXPECT_EQ(m.currentWheelIndex, n - 1);

  // Sizes likewise, with the rim scaled and the wheel kept.
  for (int k = m.currentRimSize; k > 0; --k) Press(kRimScreen + "/SmallerRim");
  // The same extra press for sizes, so the loop that follows starts from a known 0.
  Press(kRimScreen + "/SmallerRim");
  for (int k = 0; k < static_cast<int>(sizes->sizeList.size()); ++k) {
    EXPECT_EQ(m.currentRimSize, k);
    // The size is judged by the rim's own height scale, which must match the catalogue entry for
    // each index.
    EXPECT_FLOAT_EQ(FittedWheel()->rim->transform().localScale().y,
                    sizes->sizeList[static_cast<std::size_t>(k)].scale);
    Press(kRimScreen + "/LargerRim");
  }
  EXPECT_EQ(m.currentRimSize, static_cast<int>(sizes->sizeList.size()) - 1);
  EXPECT_EQ(m.currentWheelIndex, n - 1);

  // A size shown without being selected changes neither the selection nor the label.
  m.SetRimSize(0);
  // The rim on the car takes the smallest size while the selected index stays at the largest, so
  // the two can differ until the next selection.
  EXPECT_FLOAT_EQ(FittedWheel()->rim->transform().localScale().y, sizes->sizeList[0].scale);
  EXPECT_EQ(m.currentRimSize, static_cast<int>(sizes->sizeList.size()) - 1);

  // Leaving has to undo three things at once: the selected indices, the wheel model on the car and
  // the scale of its rim.
  Press(kRimScreen + "/Back");
  EXPECT_TRUE(Shown(kHub));
  EXPECT_EQ(View(), 0);
  EXPECT_EQ(m.currentWheelIndex, wheel);
  EXPECT_EQ(m.currentRimSize, size);
  EXPECT_EQ(FittedWheel()->object().name(), equippedName);
  EXPECT_FLOAT_EQ(FittedWheel()->rim->transform().localScale().y,
                  sizes->sizeList[static_cast<std::size_t>(size)].scale);
}

TEST_F(CustomiseTest, ASizeAloneCostsTheWheelsFullPriceExactlyEnoughBuysOneLessDoesNot) {
  auto& m = OpenOn(kFalcon);
  auto wheels = WheelCatalog::Instance(*engine_);
  // The first wheel sold for gold that is not the equipped one.
  int target = -1;
  for (int i = 0; i < static_cast<int>(wheels->wheels.size()) && target < 0; ++i)
    if (i != Record().equipedWheelIndex &&
        wheels->wheels[static_cast<std::size_t>(i)].price.amount > 0 &&
        wheels->wheels[static_cast<std::size_t>(i)].price.priceType == VX_Price::PriceType::Gold)
      target = i;
  // Without such a wheel in the catalogue the test has nothing to buy and stops here, before -1 is
  // used as an index.
  ASSERT_GE(target, 0);
  const int price = wheels->wheels[static_cast<std::size_t>(target)].price.amount;
  // Written to the running profile after the garage opened; the purchase must look at the purse as
  // it is when Apply is pressed.
  data().gold = price - 1;
  Press(kCustomize);
  Press(kHub + "/Wheels");
  while (m.currentWheelIndex < target) Press(kRimScreen + "/NextWheel");
  while (m.currentWheelIndex > target) Press(kRimScreen + "/PreviousWheel");
  // Besides changing the size for the first purchase, this leaves a smaller size to step down to
  // in the second one.
  Press(kRimScreen + "/LargerRim");
  const int size = m.currentRimSize;
  Press(kRimScreen + "/Apply");  // one short: refused, the browsed pair stays
  EXPECT_TRUE(Shown(kRimScreen));
  EXPECT_EQ(m.currentWheelIndex, target);
  EXPECT_EQ(data().gold, price - 1);

  data().gold = price;
  Press(kRimScreen + "/Apply");
  EXPECT_FALSE(Shown(kRimScreen));
  EXPECT_TRUE(Shown(kHub));
  // Wheel and size were both new, yet the wheel's price was taken once and the size added nothing:
  // exactly the price leaves 0.
  EXPECT_EQ(Saved().gold, 0);
  EXPECT_EQ((*Saved().cars)[kFalcon].equipedWheelIndex, target);
  EXPECT_EQ((*Saved().cars)[kFalcon].equipedRimSizeIndex, size);
  EXPECT_EQ(FittedWheel()->object().name(),
            wheels->wheels[static_cast<std::size_t>(target)].wheel->root().name());

  // Only the size changed from the equipped pair: the equipped wheel's whole price.
  data().gold = price;
  Press(kHub + "/Wheels");
  // The pair just bought is now the equipped one, so the button is gone until something differs
  // from it.
  EXPECT_FALSE(Shown(kRimScreen + "/Apply"));
  Press(kRimScreen + "/SmallerRim");
  EXPECT_TRUE(Shown(kRimScreen + "/Apply"));
  Press(kRimScreen + "/Apply");
  // The wheel is unchanged and already owned, but its price is taken in full again for the smaller
  // rim.
  EXPECT_EQ(Saved().gold, 0);
  EXPECT_EQ((*Saved().cars)[kFalcon].equipedRimSizeIndex, size - 1);
}

TEST_F(CustomiseTest, DecalsPreviewOnTheBodyAndTheEquippedOneComesBackOnLeaving) {
  auto& m = OpenOn(kFalcon);
  auto decals = Menu()->Decals;
  const int equipped = Record().equipedDecalIndex;
  // Two places on, wrapping at the end of the list: with five decals, 0 gives 2 and 4 gives 1. The
  // list needs more than two entries for this to differ from the equipped one.
  const int other = (equipped + 2) % static_cast<int>(decals->decals.size());
  Material& body = *Mod().carBody->sharedMaterial();
  // Asks the body's material again on each call, so every check sees the texture on the car at
  // that moment.
  auto detail = [&] { return body.GetTexture("_DetailAlbedoMap"); };
  ASSERT_EQ(m.decalButtons.size(), decals->decals.size()) << "one vinyl button per decal";
  Press(kCustomize);
  Press(kHub + "/Vinyl");
  EXPECT_EQ(View(), 1);
  EXPECT_FALSE(Shown(kVinyl + "/Apply"));
  EXPECT_FALSE(Shown(kVinyl + "/Price"));
  for (int i = 0; i < static_cast<int>(m.decalButtons.size()); ++i) {
    SceneObject* b = m.decalButtons[static_cast<std::size_t>(i)];
    // Tint marks the decal the car owns and size marks the one selected. On opening they fall on
    // the same button.
    EXPECT_EQ(b->Get<Image>()->color, i == equipped ? m.equipedDecalButtonTint : Color::White());
    EXPECT_FLOAT_EQ(b->transform().localScale().x, i == equipped ? 1.2f : 1);
    EXPECT_EQ(b->Get<Image>()->sprite->texture,
              decals->decals[static_cast<std::size_t>(i)].mainTexture);
  }
  // Button names count from one and indices from zero, so index 2 is the button Decal3.
  Press(kVinyl + "/Decal" + std::to_string(other + 1));
  EXPECT_EQ(m.currentDecalIndex, other);
  EXPECT_FLOAT_EQ(m.decalButtons[static_cast<std::size_t>(other)]->transform().localScale().x,
                  1.2f);
  // The pressed button grows but stays white, because a preview does not make it the equipped
  // decal.
  EXPECT_EQ(m.decalButtons[static_cast<std::size_t>(other)]->Get<Image>()->color, Color::White());
  EXPECT_TRUE(Shown(kVinyl + "/Apply"));
  EXPECT_EQ(detail(), decals->decals[static_cast<std::size_t>(other)].mainTexture);
  EXPECT_TRUE(body.IsKeywordEnabled("_DETAIL_MULX2"));

  Press(kVinyl + "/Back");
  EXPECT_EQ(detail(), decals->decals[static_cast<std::size_t>(equipped)].mainTexture);
  EXPECT_TRUE(Shown(kHub));

  Press(kHub + "/Vinyl");
  // Leaving dropped the earlier selection, so the decal has to be chosen again before it can be
  // bought.
  Press(kVinyl + "/Decal" + std::to_string(other + 1));
  Press(kVinyl + "/Apply");
  EXPECT_TRUE(Shown(kHub));
  EXPECT_EQ((*Saved().cars)[kFalcon].equipedDecalIndex, other);
  EXPECT_EQ((*Saved().cars)[kFalcon].equipedDecalPattern, 0);
  EXPECT_EQ(detail(), decals->decals[static_cast<std::size_t>(other)].mainTexture);
}

TEST_F(CustomiseTest, StanceAndMetallicScreensChangeNothingAndEscapeGoesBackOneScreen) {
  OpenOn(kFalcon);
  const Color body = Mod().GetBodyColor();
  const std::string wheel = FittedWheel()->object().name();
  for (const char* s : {"Stance", "Metallic"}) {
    Press(kCustomize);
    Press(kHub + "/" + s);
    // The hub's buttons and the screens they open have different names; the first letter picks the
    // match.
    const std::string screen =
        kCanvas + (s[0] == 'S' ? "TuningStanceScreen" : "MetallicPaintScreen");
    EXPECT_TRUE(Shown(screen));
    EXPECT_FALSE(Shown(kHub));
    Press(screen + "/Back");
    EXPECT_TRUE(Shown(kHub));
    EXPECT_EQ(View(), 0);
    Press(kHub + "/Back");
  }
  // Checked after both visits, since neither screen has a colour or a wheel of its own to put
  // back.
  EXPECT_EQ(Mod().GetBodyColor(), body);
  EXPECT_EQ(FittedWheel()->object().name(), wheel);

  // Escape from a paint screen: the paint menu, the hub, the showroom, one step each.
  Press(kCustomize);
  Press(kHub + "/Paint");
  Press(kPaintMenu + "/Body");
  // An unbought blue is on the car when Escape is pressed, so the key must restore the stored
  // colour just as the Back button does, and not merely hide the screen.
  FindAny(kCanvas + "BodyPaintScreen/Picker")->Get<ColorPickerWidget>()->SetColor({0, 0, 1, 1});
  Frames(1);
  PressEscape();
  EXPECT_TRUE(Shown(kPaintMenu));
  EXPECT_EQ(Mod().GetBodyColor(), body);
  PressEscape();
  EXPECT_TRUE(Shown(kHub));
  EXPECT_FALSE(Shown(kPaintMenu));
  PressEscape();
  EXPECT_TRUE(Shown("GarageCanvas/MainScreen"));
  EXPECT_FALSE(Shown(kHub));
}

TEST_F(CustomiseTest, CarEditSaveCopiesTheLookOnShowWithTheEquippedWheelOnlyWithTheSwitchOn) {
  auto& m = OpenOn(kFalcon);
  // A reference into the catalogue the menu uses, so the save's changes can be seen here; the next
  // line takes a copy to compare with and to put back.
  VX_Cars::Cars& entry = Menu()->Cars->cars[kFalcon];
  const VX_Cars::Cars original = entry;
  EXPECT_FALSE(Shown("GarageCanvas/MainScreen/CarEdit"));
  // Called directly while the switch is off: the method itself has to refuse, not only the hidden
  // button.
  m.CarEditSave();
  EXPECT_EQ(entry.initialBodyColor, original.initialBodyColor);

  world().carEditMode = true;
  Press(kCustomize);
  Press(kHub + "/Wheels");
  // Browses to another wheel and leaves without buying, so the save later has a chance to take the
  // wrong wheel.
  Press(kRimScreen + "/NextWheel");
  Press(kRimScreen + "/Back");
  Press(kHub + "/Paint");
  Press(kPaintMenu + "/Body");
  FindAny(kCanvas + "BodyPaintScreen/Picker")
      ->Get<ColorPickerWidget>()
      ->SetColor({0.1f, 0.2f, 0.3f, 1});
  Frames(1);
  m.CarEditSave();  // previewed and not bought: copied all the same
  EXPECT_EQ(entry.initialBodyColor, Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(entry.initialWindowTintColor, Mod().GetWindowTintColor());
  EXPECT_EQ(entry.initialLEDColor, Mod().GetLEDColor());
  // The wheel and size come from the record's equipped pair, while the colours above come from
  // what the car shows.
  EXPECT_EQ(entry.initialWheelIndex, Record().equipedWheelIndex);
  EXPECT_EQ(entry.initialRimSizeIndex, Record().equipedRimSizeIndex);
  EXPECT_EQ(entry.price.amount, original.price.amount);
  const auto& lines = engine_->log().lines();
  // Only the start of the line is compared, up to the first colour; whatever follows it in the log
  // is left open.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) {
    return l.text.starts_with("car edit: \"" + entry.Name +
                              "\" \"initialBodyColor\": [0.1, 0.2, 0.3, 1]");
  }));
  EXPECT_FLOAT_EQ((*Saved().cars)[kFalcon].bodyColorR, Record().bodyColorR);  // not saved
  // Puts the catalogue entry back through the reference. The checks above are all EXPECTs, so a
  // failed one still reaches this line; an ASSERT would return early and leave the entry changed.
  entry = original;
}

}  // namespace
}  // namespace vx::test
