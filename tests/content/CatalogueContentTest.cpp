// The shipped decal catalogue, and how the rim-size list is found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/GameTypes.h"
#include "core/VX_Decals.h"
#include "core/VX_RimSize.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

namespace vx {
namespace {

TEST(CatalogueContentTest, DecalsLoadWithTheirArtworkAndPatterns) {
  Engine engine(EngineOptions{VX_CONTENT_DIR, "/tmp", nullptr});
  RegisterGameTypes(engine);
  auto decals = engine.resources().Load<VX_Decals>("VX_Assets/VX_Decals");
  ASSERT_TRUE(decals);
  // Checked before the loop, since an empty catalogue would otherwise pass without testing a
  // single decal.
  ASSERT_GE(decals->decals.size(), 6u);
  for (const auto& d : decals->decals) {
    ASSERT_TRUE(d.mainTexture);
    EXPECT_EQ(d.mainTexture->width(), 512);
    EXPECT_FALSE(d.decalPatterns.empty());
  }
  // Errors that were logged but did not make the load fail show up only here.
  for (auto& line : engine.log().lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST(CatalogueContentTest, RimSizesAreEmptyWhileMissingOrMistypedAndLookedForAgain) {
  namespace fs = std::filesystem;
  fs::path root = test::FreshTempDir("vx-rims");
  fs::create_directories(root / "Resources/VX_Assets");
  {
    Engine engine(EngineOptions{root, root, nullptr});
    RegisterGameTypes(engine);
    EXPECT_EQ(VX_RimSize::Instance(engine), nullptr);
    std::ofstream(root / "Resources/VX_Assets/VX_RimSizes.json") << R"({"type": "VX_Mission"})";
    // The file now exists but names another type, so the result is still null. The log check that
    // follows proves the file was read this time, which a remembered null from the first lookup
    // could not produce.
    EXPECT_EQ(VX_RimSize::Instance(engine), nullptr);
    EXPECT_TRUE(engine.log().Contains(
        "resource \"VX_Assets/VX_RimSizes\" is a VX_Mission, not a VX_RimSize"));
  }
  // The mistyped file is replaced after the first engine has gone, so the second one starts with
  // nothing loaded.
  std::ofstream(root / "Resources/VX_Assets/VX_RimSizes.json")
      << R"({"type": "VX_RimSize", "sizeList": [{"scale": 1.1}, {}]})";
  Engine engine(EngineOptions{root, root, nullptr});
  RegisterGameTypes(engine);
  auto rims = VX_RimSize::Instance(engine);
  ASSERT_TRUE(rims);
  EXPECT_EQ(VX_RimSize::Instance(engine), rims);
  ASSERT_EQ(rims->sizeList.size(), 2u);
  EXPECT_FLOAT_EQ(rims->sizeList[0].scale, 1.1f);
  // The empty entry keeps the default scale of 1, while the entry before it takes 1.1 from the
  // file.
  EXPECT_FLOAT_EQ(rims->sizeList[1].scale, 1);
  fs::remove_all(root);
}

}  // namespace
}  // namespace vx
