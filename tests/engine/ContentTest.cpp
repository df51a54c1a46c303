/*
 * Writes small JSON scenes, templates and assets into the fixture's scratch folder, loads them
 * through the engine and checks the objects that come out. Text goes to disk first, then a load
 * call reads it, and the result is found by name or through the returned pointer. Immediate loads
 * can be checked at once, while queued, asynchronous and unload requests need Frame() calls to
 * take effect. Content mistakes are read back from the engine's log, where their wording and order
 * are part of what is expected.
 */
#include "EngineFixture.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/SceneManager.h"

namespace vx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Gathers the text of error lines in the order they were logged, leaving other levels out. It
// reads the whole log, not just what came since the last call, so an exact list compared against
// it also shows that nothing else in the test logged an error.
std::vector<std::string> Errors(Engine& e) {
  std::vector<std::string> out;
  for (auto& l : e.log().lines())
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

// The first object points at one that stands later in the file, so references can be bound only
// once both objects exist. A bare id and a {"ref": id} object are both accepted, and the field's
// type decides whether it receives the object or the Probe on it.
TEST_F(EngineTest, SceneFileBindsFieldsAndReferencesAcrossTheFile) {
  Write("Scenes/Main.json", R"({"type": "Scene", "objects": [
    {"name": "First", "id": "first", "components": [
       {"type": "Probe", "label": "one", "other": "second", "peer": {"ref": "second"},
        "numbers": [1, 2, 3]}]},
    {"name": "Second", "id": "second", "shown": false, "position": [1, 2, 3],
     "components": [{"type": "Probe", "label": "two", "value": 9}]}
  ]})");
  Scene* s = engine().scenes().LoadNow("Main");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(Errors(engine()).empty());
  auto* first = s->Find("First")->Get<Probe>();
  SceneObject* second = s->Find("Second");
  EXPECT_EQ(first->other, second);
  EXPECT_EQ(first->peer, second->Get<Probe>());
  EXPECT_THAT(first->numbers, ElementsAre(1, 2, 3));
  EXPECT_FLOAT_EQ(first->speed, 1.5f);  // missing fields keep their starting value
  EXPECT_EQ(second->Get<Probe>()->value, 9);
  EXPECT_FALSE(second->IsShown());
  EXPECT_FALSE(second->Get<Probe>()->created());  // hidden: not yet created
  EXPECT_EQ(second->transform().position(), Vec3(1, 2, 3));
}

TEST_F(EngineTest, BadContentIsReportedWithFileAndFieldAndLoadingGoesOn) {
  Write("Scenes/Bad.json", R"({"type": "Scene", "objects": [
    {"name": "A", "components": [
      {"type": "Probe", "label": 5, "valu": 1, "other": "nowhere", "value": 4},
      {"type": "Missing"}]},
    {"name": "B"}
  ]})");
  Scene* s = engine().scenes().LoadNow("Bad");
  ASSERT_NE(s, nullptr);
  auto errors = Errors(engine());
  // Four mistakes give four lines, and their order is fixed: the unknown component type comes
  // first although it is listed after the Probe, then the wrong value, the unresolved reference
  // and last the unknown field.
  ASSERT_EQ(errors.size(), 4u);
  std::string file = (root_ / "Scenes/Bad.json").string();
  EXPECT_EQ(errors[0], file + ": object \"A\": unknown component type \"Missing\"");
  EXPECT_EQ(errors[1],
            file + ": object \"A\", Probe.label: expected a string, found a whole number");
  EXPECT_EQ(errors[2], file + ": object \"A\", Probe.other: no object with id \"nowhere\"");
  EXPECT_EQ(errors[3], file + ": object \"A\", Probe.valu: unknown field");
  // A bad field does not spoil its neighbours: value stands after three faulty fields and is still
  // read. The object after the faulty one is built as well.
  EXPECT_EQ(s->Find("A")->Get<Probe>()->value, 4);
  EXPECT_NE(s->Find("B"), nullptr);
}

TEST_F(EngineTest, ResourcesLoadByPathAndFailSoftly) {
  Write("Resources/Notes/a.json", R"({"type": "Note", "text": "hello"})");
  Write("Resources/Notes/sub/b.json", R"({"type": "Note", "count": 7})");
  Write("Resources/Notes/c.json", R"({"type": "Template", "root": {"name": "T"}})");
  // Paths are relative to the Resources folder and leave out the .json ending.
  auto a = engine().resources().Load<Note>("Notes/a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->text, "hello");
  EXPECT_EQ(a->count, 3);
  EXPECT_EQ(engine().resources().Load<Note>("Notes/a"), a);  // cached
  auto all = engine().resources().LoadAll<Note>("Notes");
  // Three files lie under Notes, one of them in a subfolder. The search goes down into it and
  // leaves out the Template, so two notes remain, with the one from the subfolder second.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]->count, 7);

  EXPECT_EQ(engine().resources().Load<Note>("Notes/none"), nullptr);
  EXPECT_EQ(engine().resources().Load<Note>("Notes/c"), nullptr);
  // The list is exact, so it also shows that LoadAll passed over the Template without an error;
  // the complaint about its type comes from asking for it by path as a Note.
  EXPECT_THAT(Errors(engine()), ElementsAre("resource \"Notes/none\" not found",
                                            "resource \"Notes/c\" is a Template, not a Note"));
  // Missing resources are looked for again.
  Write("Resources/Notes/none.json", R"({"type": "Note"})");
  // The earlier failure was not remembered, so the file is found once it exists.
  EXPECT_NE(engine().resources().Load<Note>("Notes/none"), nullptr);
}

// A reference to something inside the copied tree must lead to its counterpart in the copy, while
// one that leads outside must stay as it is. Both a template and a live object serve as the
// source.
TEST_F(EngineTest, TemplateCopiesRemapInnerReferencesAndKeepOuterOnes) {
  Write("Resources/Car.json", R"({"type": "Template", "root": {"name": "Car", "id": "car",
    "components": [{"type": "Probe", "label": "car", "other": "wheel", "peer": "wheel"}],
    "children": [{"name": "Wheel", "id": "wheel", "position": [1, 0, 0],
                  "components": [{"type": "Probe", "label": "wheel", "other": "car"}]}]}})");
  auto t = engine().resources().Load<Template>("Car");
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->root().Get<Probe>()->created());  // templates stay dormant

  auto& outside = engine().CreateObject("Outside");
  SceneObject* a = engine().Copy(*t, Vec3(10, 0, 0), Quat::Euler(0, 90, 0));
  a->Get<Probe>()->journal = &journal_;
  // Replaces the inner reference to the wheel with one outside the tree before the second copy is
  // made, so one copy shows both rules: peer is remapped and other is kept.
  a->Get<Probe>()->other = &outside;
  SceneObject* b = engine().Copy(*a);
  SceneObject* wheelB = b->child(0);
  EXPECT_EQ(b->Get<Probe>()->peer, wheelB->Get<Probe>());
  EXPECT_EQ(wheelB->Get<Probe>()->other, b);
  EXPECT_EQ(b->Get<Probe>()->other, &outside);  // outside the tree: kept
  EXPECT_TRUE(b->Get<Probe>()->created());
  // The wheel sits at (1, 0, 0) under its car. The 90 degree turn about the vertical axis takes
  // that to (0, 0, -1), and with the car at (10, 0, 0) the wheel's z becomes -1.
  EXPECT_NEAR(a->child(0)->transform().position().z, -1, 1e-4);

  auto* under = engine().Copy(*t, Vec3(0, 5, 0), Quat(), &outside);
  EXPECT_EQ(under->parent(), &outside);
  EXPECT_NEAR(under->transform().position().y, 5, 1e-5);
}

TEST_F(EngineTest, SingleLoadReplacesScenesAndKeptObjectsSurvive) {
  Write("Scenes/build.json", R"({"scenes": ["One", "Two"]})");
  Write("Scenes/One.json", R"({"type": "Scene", "objects": [{"name": "InOne"}]})");
  Write("Scenes/Two.json", R"({"type": "Scene", "objects": [{"name": "InTwo"}]})");
  ASSERT_TRUE(engine().scenes().LoadBuildList());
  // The number is a position in the build list, so LoadBuildList must come first. The load is only
  // queued here and the next Frame() carries it out.
  engine().scenes().Load(0);
  Frame();
  auto* one = engine().Find("InOne");
  ASSERT_NE(one, nullptr);
  AddProbe(*one, "kept");
  // Must come before the frame that swaps the scenes, or the object would go with scene One.
  engine().KeepAcrossScenes(*one);
  engine().scenes().Load(1);
  EXPECT_NE(engine().Find("InOne"), nullptr);  // still this frame
  Frame();
  EXPECT_NE(engine().Find("InTwo"), nullptr);
  EXPECT_NE(engine().Find("InOne"), nullptr);
  EXPECT_EQ(engine().scenes().active()->name(), "Two");
  EXPECT_EQ(engine().scenes().active()->buildIndex(), 1);
  EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "kept:destroyed"), 0);
}

TEST_F(EngineTest, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
  Write("Scenes/build.json", R"({"scenes": ["Start", "Big"]})");
  Write("Scenes/Start.json", R"({"type": "Scene", "objects": [{"name": "Loader"}]})");
  std::string objects;
  // 5000 objects are enough to spread the building over several frames. The comma goes before each
  // object but the first, which keeps the list valid JSON.
  for (int i = 0; i < 5000; ++i) objects += (i ? "," : "") + std::string(R"({"name": "o"})");
  Write("Scenes/Big.json", R"({"type": "Scene", "objects": [)" + objects + "]}");
  engine().scenes().LoadBuildList();
  engine().scenes().LoadNow("Start");
  auto op = engine().scenes().LoadAsync(1, LoadMode::Single);
  // Set before the first frame, so the load has no chance to activate on its own.
  op->SetAllowActivation(false);
  std::vector<float> seen;
  // The limit of 200 frames makes a stuck load fail the next check instead of hanging the test.
  for (int i = 0; i < 200 && op->progress() < 0.9f; ++i) {
    Frame();
    seen.push_back(op->progress());
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // At least two samples must lie strictly between 0 and 0.9. A load done in a single frame would
  // give none.
  EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](float p) { return p > 0 && p < 0.9f; }),
            1);  // built over several frames
  // Five more frames change nothing: the load waits for permission, not for time, and the old
  // scene stays alive meanwhile.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(engine().Find("Loader"), nullptr);
  op->SetAllowActivation(true);
  // One frame after permission the scenes are swapped, progress reaches 1 and the old scene's
  // object is gone.
  Frame();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1);
  EXPECT_EQ(engine().Find("Loader"), nullptr);
  EXPECT_EQ(engine().scenes().active()->roots().size(), 5000u);
}

// Keeps its object across scenes from its creation call, as the game's singletons do.
struct Keeper : Component {
  // Moves the object out of its scene while that scene is still activating its roots, which
  // changes the list of roots during the walk.
  void OnCreated() override { engine().KeepAcrossScenes(object()); }
};

// With Carrier, Next and Last at 0, 1 and 2, Carrier's leaving shifts Next to 0 and Last to 1. A
// plain index walk going on to 1 would skip Next, so both later roots are checked.
TEST_F(EngineTest, EveryRootIsActivatedWhenAnEarlierOneLeavesTheScene) {
  // Must precede the load, or the scene's "Keeper" would be an unknown component type.
  engine().types().AddComponent<Keeper>("Keeper");
  Write("Scenes/Start.json", R"({"type": "Scene", "objects": [
    {"name": "Carrier", "components": [{"type": "Keeper"}]},
    {"name": "Next", "components": [{"type": "Probe", "label": "next"}]},
    {"name": "Last", "components": [{"type": "Probe", "label": "last"}]}]})");
  Scene* s = engine().scenes().LoadNow("Start");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(engine().Find("Carrier")->scene(), &engine().keptScene());
  EXPECT_TRUE(s->Find("Next")->Get<Probe>()->created());
  EXPECT_TRUE(s->Find("Last")->Get<Probe>()->created());
}

TEST_F(EngineTest, AdditiveScenesUnloadByName) {
  Write("Scenes/Base.json", R"({"type": "Scene", "objects": [{"name": "Base"}]})");
  Write("Scenes/Area.json", R"({"type": "Scene", "objects": [{"name": "AreaThing",
     "components": [{"type": "Probe", "label": "area"}]}]})");
  engine().scenes().LoadNow("Base");
  // A scene can be loaded by name without a build list. Being additive, it joins Base, which stays
  // the active scene.
  auto op = engine().scenes().LoadAsync("Area", LoadMode::Additive);
  for (int i = 0; i < 50 && !op->isDone(); ++i) Frame();
  ASSERT_TRUE(op->isDone());
  EXPECT_EQ(engine().scenes().active()->name(), "Base");
  EXPECT_NE(engine().Find("AreaThing"), nullptr);
  engine().scenes().Unload("Area");
  Frame();
  EXPECT_EQ(engine().Find("AreaThing"), nullptr);
  EXPECT_NE(engine().Find("Base"), nullptr);
  EXPECT_EQ(engine().scenes().Find("Area"), nullptr);
}

}  // namespace
}  // namespace vx::test
