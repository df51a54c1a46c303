// A player customising the free starter car through the headless runner: colours picked with
// taps on the pickers and the opacity slider, a wheel refused one diamond short and bought
// after an advert, a decal, one screen left without buying; every purchase read back from the
// save file, and the same look after a restart in the showroom and on the car in the city.
#include <gmock/gmock.h>

#include "PlayerRun.h"
#include "core/GameTypes.h"
#include "core/VX_Cars.h"
#include "core/VX_Decals.h"
#include "customisation/VX_CarMod.h"
#include "customisation/VX_Wheel.h"
#include "customisation/VehicleCustomizer.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/math/Hsv.h"
#include "garage/RecordColors.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCatalog.h"

namespace vx::test {
namespace {

const std::string kHub = "GarageCanvas/CustomizeScreen/";
const std::string kPaint = "GarageCanvas/PaintScreen/";
const std::string kBody = "GarageCanvas/BodyPaintScreen/";
const std::string kRims = "GarageCanvas/RimPaintScreen/";
const std::string kTint = "GarageCanvas/WindowTintScreen/";
const std::string kWheels = "GarageCanvas/RimScreen/";
const std::string kVinyl = "GarageCanvas/VinylScreen/";
constexpr int kFalcon = 0;  // free, owned from the start
constexpr float kNear = 1e-4f;

MATCHER_P3(Rgb, r, g, b, "") {
  return std::abs(arg.r - r) < kNear && std::abs(arg.g - g) < kNear && std::abs(arg.b - b) < kNear;
}

class CustomiseSessionTest : public PlayerRun {
 protected:
  // The runner's "tap-on" action, due now; the finger lifts a frame later.
  void TapOn(const std::string& path, float u, float v) {
    std::string error;
    const double now = engine().time().realTimeSinceLaunch() - 1e-3;
    ASSERT_TRUE(app_->script().Parse(
        std::to_string(now) + " tap-on " + path + " " + std::to_string(u) + " " + std::to_string(v),
        error))
        << error;
    const int errors = ErrorCount();
    Frame();
    Frame();
    ASSERT_EQ(ErrorCount(), errors) << "tapping " << path << ": " << LastError();
  }
  VX_CarMod& Mod() { return *Menu()->currentCarMod; }
  VX_Wheel* Fitted() {
    return VehicleCustomizer::FittedWheel(Menu()->currentCarController->frontLeftWheelTransform);
  }
  DataCars Car() { return DataCars((*Saved().cars)[kFalcon]); }
};

TEST_F(CustomiseSessionTest, PickBuyLeaveAndFindTheLookAgainAfterARestartAndInTheCity) {
  // What the shipped content asks: the starter car's coat and tint, a wheel sold for diamonds
  // and the third decal.
  Engine shop(EngineOptions{VX_CONTENT_DIR, fs::temp_directory_path(), nullptr});
  RegisterGameTypes(shop);
  const auto cars = shop.resources().Load<VX_Cars>("VX_Assets/VX_Cars");
  const auto decals = shop.resources().Load<VX_Decals>("VX_Assets/VX_Decals");
  const auto wheels = WheelCatalog::Instance(shop);
  ASSERT_TRUE(cars && decals && wheels);
  const VX_Cars::Cars& falcon = cars->cars[kFalcon];
  const VX_Price decal = decals->decals[2].price;
  int wheel = -1;
  for (std::size_t i = 0; i < wheels->wheels.size() && wheel < 0; ++i)
    if (wheels->wheels[i].price.priceType == VX_Price::PriceType::Diamond)
      wheel = static_cast<int>(i);
  ASSERT_GE(wheel, 1);
  const int wheelPrice = wheels->wheels[static_cast<std::size_t>(wheel)].price.amount;
  for (const VX_Price& p : {falcon.bodyPaintPrice, falcon.windowTintPrice, decal})
    ASSERT_EQ(p.priceType, VX_Price::PriceType::Gold);

  // Gold for exactly the coat, the tint and the decal once the first day's 1000 are in; one
  // diamond short of the wheel.
  nrbf::BankRecord start;
  start.gold = falcon.bodyPaintPrice.amount + falcon.windowTintPrice.amount + decal.amount - 1000;
  start.diamond = wheelPrice - 1;
  WriteSave(start);
  WriteSettings();
  ServeTime("2027-03-10T12:00:00Z");
  Launch();
  ASSERT_TRUE(Until([&] { return Shown("GarageCanvas/Popup"); }));
  Press("GarageCanvas/Popup/Close");
  ASSERT_EQ(Saved().gold, start.gold + 1000);
  const DataCars first = Car();

  // --- Body: green from the strip, then saturation and value from the square; bought.
  Press("GarageCanvas/MainScreen/OwnedCar/Customize");
  Press(kHub + "Paint");
  Press(kPaint + "Body");
  TapOn(kBody + "Picker/Hue", 0.5f, 1.0f / 3);
  TapOn(kBody + "Picker/SV", 0.8f, 0.9f);
  const Color green = HsvToRgb({120, 0.8f, 0.9f});
  Frame();
  EXPECT_THAT(Mod().GetBodyColor(), Rgb(green.r, green.g, green.b));
  Press(kBody + "Apply");
  EXPECT_TRUE(Shown("GarageCanvas/PaintScreen"));
  EXPECT_THAT(record::Body(Car()), Rgb(green.r, green.g, green.b));
  EXPECT_EQ(Saved().gold, start.gold + 1000 - falcon.bodyPaintPrice.amount);

  // --- Rims: picked and left: nothing bought, the stored colour back on the car.
  Press(kPaint + "Rims");
  TapOn(kRims + "Picker/SV", 0.1f, 0.2f);
  Frame();
  EXPECT_NE(Mod().GetRimColor(), record::Rim(first));
  Press(kRims + "Back");
  EXPECT_EQ(Mod().GetRimColor(), record::Rim(first));
  EXPECT_EQ(record::Rim(Car()), record::Rim(first));
  Press(kPaint + "Back");

  // --- Tint: a blue from the picker, the opacity from the slider; bought.
  Press(kHub + "WindowTint");
  TapOn(kTint + "Picker/Hue", 0.5f, 2.0f / 3);
  TapOn(kTint + "Picker/SV", 1, 0.5f);
  TapOn(kTint + "Opacity", 0.8f, 0.5f);
  Frame();
  const float opacity = 0.3f + 0.5f * 0.8f;
  EXPECT_NEAR(Mod().GetWindowTintColor().a, opacity, kNear);
  Press(kTint + "Apply");
  EXPECT_TRUE(Shown("GarageCanvas/CustomizeScreen"));
  EXPECT_THAT(record::WindowTint(Car()), Rgb(0, 0, 0.5f));
  EXPECT_NEAR(Car().windowTintColorA, opacity, kNear);

  // --- A wheel for diamonds: refused one short, bought after an advert's diamond.
  Press(kHub + "Wheels");
  while (Menu()->currentWheelIndex < wheel) Press(kWheels + "NextWheel");
  Press(kWheels + "LargerRim");
  const int size = Menu()->currentRimSize;
  Press(kWheels + "Apply");
  EXPECT_TRUE(Shown("GarageCanvas/RimScreen"));
  EXPECT_EQ(Car().equipedWheelIndex, first.equipedWheelIndex);
  ASSERT_TRUE(Until([&] { return Shown("GarageCanvas/TopBar/DiamondAd"); }));
  Press("GarageCanvas/TopBar/DiamondAd");
  ASSERT_TRUE(Until([&] { return Shown("GarageCanvas/Popup"); }));
  Press("GarageCanvas/Popup/Close");
  EXPECT_EQ(Saved().diamond, wheelPrice);
  Press(kWheels + "Apply");
  EXPECT_TRUE(Shown("GarageCanvas/CustomizeScreen"));
  EXPECT_EQ(Saved().diamond, 0);
  EXPECT_EQ(Car().equipedWheelIndex, wheel);
  EXPECT_EQ(Car().equipedRimSizeIndex, size);

  // --- The third decal.
  Press(kHub + "Vinyl");
  Press(kVinyl + "Decal3");
  Press(kVinyl + "Apply");
  EXPECT_EQ(Car().equipedDecalIndex, 2);
  EXPECT_EQ(Saved().gold, 0);
  Press(kHub + "Back");

  // --- After a restart the showroom car wears all of it.
  Launch();
  const std::string wheelName =
      wheels->wheels[static_cast<std::size_t>(wheel)].wheel->root().name();
  EXPECT_THAT(Mod().GetBodyColor(), Rgb(green.r, green.g, green.b));
  EXPECT_THAT(Mod().GetWindowTintColor(), Rgb(0, 0, 0.5f));
  EXPECT_NEAR(Mod().GetWindowTintColor().a, opacity, kNear);
  EXPECT_EQ(Mod().GetRimColor(), record::Rim(first));
  ASSERT_NE(Fitted(), nullptr);
  EXPECT_EQ(Fitted()->object().name(), wheelName);
  Material& body = *Mod().carBody->sharedMaterial();
  EXPECT_EQ(body.GetTexture("_DetailAlbedoMap")->resourcePath(),
            decals->decals[2].mainTexture->resourcePath());

  // --- Into the city: the car it spawns wears the same.
  Press("GarageCanvas/MainScreen/OwnedCar/Play");
  ASSERT_TRUE(Until([&] { return engine().log().Contains("City ready"); }));
  SceneObject* spawned = engine().Find("PlayerCar");
  ASSERT_NE(spawned, nullptr);
  auto* mod = spawned->Get<VX_CarMod>();
  auto* controller = spawned->Get<VehicleController>();
  ASSERT_TRUE(mod && controller);
  EXPECT_THAT(mod->GetBodyColor(), Rgb(green.r, green.g, green.b));
  EXPECT_THAT(mod->GetWindowTintColor(), Rgb(0, 0, 0.5f));
  EXPECT_NEAR(mod->GetWindowTintColor().a, opacity, kNear);
  EXPECT_EQ(mod->carBody->sharedMaterial()->GetTexture("_DetailAlbedoMap")->resourcePath(),
            decals->decals[2].mainTexture->resourcePath());
  VX_Wheel* fitted = VehicleCustomizer::FittedWheel(controller->frontLeftWheelTransform);
  ASSERT_NE(fitted, nullptr);
  EXPECT_EQ(fitted->object().name(), wheelName);
}

}  // namespace
}  // namespace vx::test
