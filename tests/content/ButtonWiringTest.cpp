// Every button of every shipped scene does something a player can see: its clicks are wired to
// an operation that exists on the object they name, or the button is authored decorative. The
// failure names the scene and the button's path, for whoever adds a scene or a screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "engine/content/ContentBuilder.h"
#include "engine/content/Json.h"
#include "engine/content/ObjectDesc.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "tests/support/TestSupport.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

bool HasOperation(Engine& engine, const SceneObject& target, const std::string& op) {
  for (const auto& c : target.components())
    if (const TypeDesc* t = engine.types().Of(*c); t && t->FindOp(op)) return true;
  return false;
}

void Check(Engine& engine, const std::string& scene, const SceneObject& o, const std::string& path,
           std::vector<std::string>& dead, int& buttons) {
  for (const auto* b : o.GetAll<Button>()) {
    ++buttons;
    if (b->decorative) continue;
    if (b->onClick.empty()) dead.push_back(scene + ": " + path + " has no action");
    for (const UiCall& call : b->onClick) {
      if (!call.target)
        dead.push_back(scene + ": " + path + " calls \"" + call.op + "\" on nothing");
      else if (!HasOperation(engine, *call.target, call.op))
        dead.push_back(scene + ": " + path + " calls \"" + call.op + "\", which \"" +
                       call.target->name() + "\" does not have");
    }
  }
  for (const auto& c : o.children())
    Check(engine, scene, *c, path + "/" + c->name(), dead, buttons);
}

TEST(ButtonWiringTest, EveryButtonOfEveryShippedSceneIsWiredOrDecorative) {
  test::ScratchDir scratch("vx-buttons");
  Engine engine(EngineOptions{VX_CONTENT_DIR, scratch.path(), nullptr});
  RegisterGameTypes(engine);
  std::vector<std::string> dead;
  int scenes = 0, buttons = 0, garageButtons = 0;
  for (const auto& file : fs::directory_iterator(fs::path(VX_CONTENT_DIR) / "Scenes")) {
    if (file.path().extension() != ".json") continue;
    const Json j = Json::parse(std::ifstream(file.path()), nullptr, false);
    if (!j.is_object() || j.value("type", "") != "Scene") continue;  // the build list
    const std::string name = file.path().stem().string();
    SCOPED_TRACE(name);
    const SceneDesc desc = ParseSceneFile(file.path().string(), name);
    EXPECT_TRUE(desc.problems.empty()) << desc.problems.front();
    ContentBuilder builder(engine, file.path().string());
    const auto roots = builder.BuildAll(desc.roots);
    const int before = buttons;
    for (const auto& r : roots) Check(engine, name, *r, r->name(), dead, buttons);
    if (name == "Garage") garageButtons = buttons - before;
    ++scenes;
  }
  EXPECT_GE(scenes, 5);
  EXPECT_GE(garageButtons, 60);  // the walk reaches the garage's screens and its overlays
  std::string list;
  for (const auto& d : dead) list += "\n  " + d;
  EXPECT_TRUE(dead.empty()) << dead.size() << " of " << buttons << " buttons do nothing:" << list;
}

}  // namespace
}  // namespace vx
