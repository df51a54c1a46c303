// The showroom as the player meets it: browsing, the car's price and bars, buying, leaving.
#include <gmock/gmock.h>

#include <algorithm>
#include <set>

#include "GarageFixture.h"
#include "core/LoadingScreenManager.h"
#include "core/MessengerControl.h"
#include "customisation/VX_CarMod.h"
#include "engine/animation/Animator.h"
#include "engine/graphics/MeshRenderer.h"
#include "platform/vehicle/VehicleController.h"

namespace vx::test {
namespace {

constexpr const char* kNext = "GarageCanvas/MainScreen/NextCar";
constexpr const char* kPrevious = "GarageCanvas/MainScreen/PreviousCar";
constexpr const char* kBuy = "GarageCanvas/MainScreen/LockedCar/Buy";
constexpr const char* kPlay = "GarageCanvas/MainScreen/OwnedCar/Play";
constexpr const char* kPrice = "GarageCanvas/MainScreen/LockedCar/Price/Amount";

class ShowroomTest : public GarageFixture {
 protected:
  // sceneToLoad is static and outlives the engine, so it is put back to -1, no scene requested, on
  // both sides of a test.
  ShowroomTest() { LoadingScreenManager::sceneToLoad = -1; }
  ~ShowroomTest() override { LoadingScreenManager::sceneToLoad = -1; }

  // Showroom positions and catalogue indices are two separate numberings. This turns a position
  // into an index, or gives -1 when no car has that position.
  int CarAtPosition(int view) {
    const auto& cars = Catalogue().cars;
    for (std::size_t i = 0; i < cars.size(); ++i)
      if (cars[i].viewIndex == view) return static_cast<int>(i);
    return -1;
  }
  // Browses to catalogue car `index` with the arrow buttons.
  void ShowCar(int index) {
    const int target = Catalogue().cars[static_cast<std::size_t>(index)].viewIndex;
    // Each press moves one position towards the target. The limit of 40 ends the loop if the view
    // stops moving, and the check after it then fails. That ASSERT leaves this helper only; the
    // calling test goes on.
    for (int guard = 0; guard < 40 && Menu()->currentViewIndex != target; ++guard)
      Press(Menu()->currentViewIndex < target ? kNext : kPrevious);
    ASSERT_EQ(Menu()->currentCarIndex, index);
  }
  // The first catalogue car that is not free, paid in `kind`.
  int LockedCar(VX_Price::PriceType kind) {
    // The price must be above zero, which passes over the free cars whatever price type they
    // carry. The result is -1 when nothing matches.
    const auto& cars = Catalogue().cars;
    for (std::size_t i = 0; i < cars.size(); ++i)
      if (cars[i].price.amount > 0 && cars[i].price.priceType == kind) return static_cast<int>(i);
    return -1;
  }
  int CreatedCopies() const {
    const auto& c = Menu()->createdCars;
    // A slot stays null until its car is first shown, so the non-null slots are the copies made so
    // far.
    return static_cast<int>(std::count_if(c.begin(), c.end(), [](auto* o) { return o; }));
  }
};

TEST_F(ShowroomTest, OpensOnTheSelectedCarAndCopiesACarOnlyWhenFirstShown) {
  // A position other than the first, so that a garage which ignored the stored selection and
  // opened at position 0 would fail.
  const int atThree = CarAtPosition(3);
  ASSERT_GE(atThree, 0);
  Profile([&](DataFactoryManager& d) { d.selectedCarIndex = atThree; });
  auto& m = OpenGarage();
  EXPECT_EQ(m.currentViewIndex, 3);
  EXPECT_EQ(m.currentCarIndex, atThree);
  EXPECT_EQ(CreatedCopies(), 1);
  ASSERT_NE(m.createdCars[static_cast<std::size_t>(atThree)], nullptr);
  EXPECT_TRUE(m.createdCars[static_cast<std::size_t>(atThree)]->IsShown());

  Press(kNext);
  Press(kNext);
  EXPECT_EQ(CreatedCopies(), 3);
  Press(kPrevious);
  Press(kPrevious);
  EXPECT_EQ(CreatedCopies(), 3);  // kept, not copied again
  int shown = 0;
  // Copies of cars browsed past are kept but hidden; the sum adds 1 for each one showing, and it
  // must end at exactly one.
  for (auto* c : m.createdCars) shown += c && c->IsShown();
  EXPECT_EQ(shown, 1);
}

TEST_F(ShowroomTest, BrowsingWalksEveryCarInShowroomOrderWithoutWrapping) {
  Profile([&](DataFactoryManager& d) { d.selectedCarIndex = CarAtPosition(0); });
  auto& m = OpenGarage();
  const auto& cars = Catalogue().cars;
  ASSERT_EQ(cars.size(), 12u);
  // At the first position the button can still be pressed, but the view stays at 0 and does not
  // jump to 11. The last press of the test checks the other end.
  Press(kPrevious);
  EXPECT_EQ(m.currentViewIndex, 0);

  // Being a set, it falls short of twelve if two positions show the same car.
  std::set<int> seen;
  std::set<float> speeds;
  for (int view = 0; view < 12; ++view) {
    if (view > 0) Press(kNext);
    SCOPED_TRACE("position " + std::to_string(view));
    ASSERT_EQ(m.currentViewIndex, view);
    const auto& entry = cars[static_cast<std::size_t>(m.currentCarIndex)];
    EXPECT_EQ(entry.viewIndex, view);
    seen.insert(m.currentCarIndex);
    const bool owned = data().cars[static_cast<std::size_t>(m.currentCarIndex)].unlocked;
    EXPECT_EQ(owned, entry.price.amount == 0);
    EXPECT_EQ(Shown("GarageCanvas/MainScreen/LockedCar"), !owned);
    EXPECT_EQ(Shown("GarageCanvas/MainScreen/OwnedCar"), owned);
    // The price text is filled in for owned cars too, although their LockedCar panel is hidden;
    // TextAt can read it because it also finds objects that are not shown.
    EXPECT_EQ(TextAt(kPrice),
              entry.price.amount == 0 ? "FREE" : WorldManager::AmountText(entry.price.amount));
    ASSERT_NE(m.currentCarController, nullptr);
    // The bar maps speeds from 100 to 550 onto 0 to 1 and clamps the rest: 325 gives (325 - 100) /
    // 450 = 0.5.
    const float speed =
        std::clamp((m.currentCarController->InitialMaximumSpeed() - 100) / 450, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(m.speedBar->fillAmount(), speed);
    speeds.insert(speed);
  }
  EXPECT_EQ(seen.size(), 12u);
  EXPECT_GT(speeds.size(), 1u) << "every car shows the same speed";
  Press(kNext);
  EXPECT_EQ(m.currentViewIndex, 11);
}

TEST_F(ShowroomTest, BuyingTakesExactlyThePriceAndRefusesOneLess) {
  for (auto kind : {VX_Price::PriceType::Gold, VX_Price::PriceType::Diamond}) {
    SCOPED_TRACE(kind == VX_Price::PriceType::Gold ? "gold" : "diamond");
    Boot();
    const int car = LockedCar(kind);
    ASSERT_GE(car, 0);
    const int price = Catalogue().cars[static_cast<std::size_t>(car)].price.amount;
    // Returns a reference, so the same lambda both sets and reads the balance in the currency
    // under test.
    auto purse = [&](DataFactoryManager& d) -> int& {
      return kind == VX_Price::PriceType::Gold ? d.gold : d.diamond;
    };
    Profile([&](DataFactoryManager& d) { purse(d) = price - 1; });
    auto& m = OpenGarage();
    ShowCar(car);

    // Counted after the browsing, so that the comparison covers the refused purchase alone.
    const int saves = data().saveCount();
    Press(kBuy);
    EXPECT_FALSE(data().cars[static_cast<std::size_t>(car)].unlocked);
    EXPECT_EQ(purse(data()), price - 1);
    EXPECT_EQ(data().saveCount(), saves);

    // One more coin, put straight into memory, makes the balance equal to the price: the same
    // button now sells the car and leaves 0.
    purse(data()) = price;
    Press(kBuy);
    EXPECT_TRUE(data().cars[static_cast<std::size_t>(car)].unlocked);
    EXPECT_EQ(purse(data()), 0);
    EXPECT_FALSE(Shown("GarageCanvas/MainScreen/LockedCar"));
    EXPECT_TRUE(Shown(kPlay));
    Animator* counter = kind == VX_Price::PriceType::Gold ? m.goldUIAnim : m.diamondUIAnim;
    // Press runs a frame, in which the animator may already have consumed the trigger and moved to
    // Pop, so either sign counts.
    EXPECT_TRUE(counter->GetTrigger("Jump") || counter->currentState() == "Pop");
    EXPECT_TRUE(m.cash->IsPlaying());
    const auto saved = Saved();
    EXPECT_TRUE((*saved.cars)[static_cast<std::size_t>(car)].unlocked);
    EXPECT_EQ(kind == VX_Price::PriceType::Gold ? saved.gold : saved.diamond, 0);
  }
}

TEST_F(ShowroomTest, TheWindowTintOpacityIsClampedIntoTheRecordWhenTheCarIsBuilt) {
  struct Case {
    float stored, shown;
  };
  // The limits are 0.3 and 0.8: 0.1 is raised to 0.3, 0.95 is lowered to 0.8, and 0.5 passes
  // unchanged.
  for (Case c : {Case{0.1f, 0.3f}, Case{0.95f, 0.8f}, Case{0.5f, 0.5f}}) {
    SCOPED_TRACE(c.stored);
    Boot();
    Profile([&](DataFactoryManager& d) {
      // Car 0 is selected so that it is the one built on opening, since the clamping happens when
      // a car is built.
      d.selectedCarIndex = 0;
      d.cars[0].windowTintColorA = c.stored;
    });
    auto& m = OpenGarage();
    EXPECT_FLOAT_EQ(data().cars[0].windowTintColorA, c.shown);
    ASSERT_NE(m.currentCarMod, nullptr);
    EXPECT_FLOAT_EQ(m.currentCarMod->GetWindowTintColor().a, c.shown);
    EXPECT_FLOAT_EQ(m.currentCarMod->tempGlassAlpha, c.shown);
  }
}

TEST_F(ShowroomTest, PlayRecordsTheCarOnShowAndGoesToTheCityThroughTheLoadingScreen) {
  const auto& cars = Catalogue().cars;
  std::vector<int> free;
  for (std::size_t i = 0; i < cars.size(); ++i)
    if (cars[i].price.amount == 0) free.push_back(static_cast<int>(i));
  ASSERT_GE(free.size(), 2u) << "a new player owns two cars";
  // The garage opens on one free car and Play is pressed on another, so the stored index has to
  // change for the test to pass.
  Profile([&](DataFactoryManager& d) { d.selectedCarIndex = free[0]; });
  OpenGarage();
  ShowCar(free[1]);
  Press(kPlay);
  EXPECT_EQ(data().selectedCarIndex, free[1]);
  EXPECT_EQ(Saved().selectedcarIndex, free[1]);
  ASSERT_NE(MessengerControl::messenger, nullptr);
  EXPECT_EQ(MessengerControl::messenger->selectedCar, cars[static_cast<std::size_t>(free[1])].car);
  bool sawLoading = false;
  // Runs for at most 600 frames, ten seconds. The active scene is looked at after each frame
  // because the loading scene is only passed through and is gone by the time the city is active.
  for (int i = 0; i < 600 && engine_->scenes().active()->name() != "City"; ++i) {
    Frames(1);
    sawLoading = sawLoading || engine_->scenes().active()->name() == "Loading";
  }
  EXPECT_TRUE(sawLoading);
  EXPECT_EQ(engine_->scenes().active()->name(), "City");
}

TEST_F(ShowroomTest, PlayOnACarNotOwnedDoesNothing) {
  Profile([&](DataFactoryManager& d) { d.selectedCarIndex = 0; });
  auto& m = OpenGarage();
  ShowCar(LockedCar(VX_Price::PriceType::Gold));
  EXPECT_FALSE(Shown(kPlay));
  const int saves = data().saveCount();
  // The button is hidden for a locked car, so the function is called directly to show that it
  // refuses by itself; two frames then give any scene change time to appear.
  m.PlayButtonFunc();
  Frames(2);
  EXPECT_EQ(data().saveCount(), saves);
  EXPECT_EQ(data().selectedCarIndex, 0);
  EXPECT_EQ(LoadingScreenManager::sceneToLoad, -1);
  EXPECT_EQ(engine_->scenes().active()->name(), "Garage");
}

}  // namespace
}  // namespace vx::test
