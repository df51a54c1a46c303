/*
 * Writes images, materials, sprites and templates into the scratch content folder, loads them
 * through the engine's resources and compares the objects with what was written. Png makes real
 * image bytes in memory, which the damaged-image test then cuts short. The last test follows one
 * material through template copies, to show when renderers share it and when a change stays with
 * one of them.
 */
#include "engine/graphics/Material.h"

#include <stb/stb_image_write.h>

#include "engine/content/Template.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Sprite.h"
#include "tests/graphics/ModelFixture.h"

namespace vx::test {
namespace {

using ::testing::HasSubstr;

// rgba must hold w x h x 4 bytes, as stb reads that many without being told the size; a 2 x 1
// image needs 8. The callback appends, so the result is complete in however many pieces the data
// arrives.
std::vector<unsigned char> Png(int w, int h, const std::vector<unsigned char>& rgba) {
  std::vector<unsigned char> out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<unsigned char>*>(ctx);
        o->insert(o->end(), static_cast<unsigned char*>(data),
                  static_cast<unsigned char*>(data) + size);
      },
      &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

// Colours may be hex text or number lists. The last two hex digits are alpha, so 80 is 128 / 255,
// and a list of three numbers gets alpha 1. A texture given as a plain path keeps the scale (1,
// 1).
TEST_F(ModelTest, MaterialFileCarriesEveryKindOfProperty) {
  WriteBytes("Resources/Textures/Decal.png", Png(2, 1, {255, 0, 0, 255, 0, 0, 255, 128}));
  Write("Resources/Materials/Body.json", R"({"type": "Material", "shader": "Lit",
    "color": "#ff000080",
    "colors": {"_EmissionColor": [0.5, 0.5, 0]},
    "textures": {"_MainTex": "Textures/Decal",
                 "_DetailAlbedoMap": {"texture": "Textures/Decal", "scale": [4, 2], "offset": [0.5, 0]}},
    "floats": {"_UVSec": 1}, "keywords": ["_DETAIL_MULX2"]})");
  auto m = engine().resources().Load<Material>("Materials/Body");
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
  EXPECT_EQ(m->color(), Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(m->GetColor("_EmissionColor"), Color(0.5f, 0.5f, 0, 1));
  EXPECT_EQ(m->GetTextureScale("_DetailAlbedoMap"), Vec2(4, 2));
  EXPECT_EQ(m->GetTextureOffset("_DetailAlbedoMap"), Vec2(0.5f, 0));
  EXPECT_EQ(m->GetTextureScale("_MainTex"), Vec2(1, 1));
  EXPECT_EQ(m->GetFloat("_UVSec"), 1);
  EXPECT_TRUE(m->IsKeywordEnabled("_DETAIL_MULX2"));
  auto tex = m->mainTexture();
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex, m->GetTexture("_DetailAlbedoMap"));  // one texture object for one file
  ASSERT_EQ(tex->width(), 2);
  EXPECT_EQ(tex->Pixel(1, 0), Color(0, 0, 1, 128 / 255.0f));

  m->DisableKeyword("_DETAIL_MULX2");
  EXPECT_FALSE(m->IsKeywordEnabled("_DETAIL_MULX2"));
  // A colour that was never set reads as black and is no error.
  EXPECT_EQ(m->GetColor("_Unset"), Color::Black());
}

TEST_F(ModelTest, DamagedImagesGiveAnErrorLineAndNoTexture) {
  auto good = Png(4, 4, std::vector<unsigned char>(64, 200));
  // The PNG signature and header chunk take 8 + 25 = 33 bytes, so a cut at 40 keeps a valid header
  // but loses the pixels. The other file fails at the signature already.
  WriteBytes("Resources/Textures/Cut.png", {good.begin(), good.begin() + 40});
  WriteBytes("Resources/Textures/Text.png",
             {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
  for (const char* path : {"Textures/Cut", "Textures/Text"}) {
    // Cleared for each file, so that the count of exactly one error belongs to this load alone.
    engine().log().Clear();
    EXPECT_EQ(engine().resources().Load<Texture>(path), nullptr);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], HasSubstr("not a usable PNG image"));
  }
}

// Two cells across 8 pixels make each cell 4 wide, so pixel 0 is in the white cell and pixel 4 in
// the black one. The sprite's rectangle starts at 4 and would end at 12, past the texture's edge
// at 8, which leaves 4 x 4.
TEST_F(ModelTest, GeneratedTexturesAndSprites) {
  Write("Resources/Textures/Board.json",
        R"({"type": "Texture", "pattern": "checker", "size": [8, 8], "cells": 2,
            "colors": ["#ffffff", "#000000"], "filter": "point"})");
  Write("Resources/UI/Corner.json",
        R"({"type": "Sprite", "texture": "Textures/Board",
            "rect": {"x": 4, "y": 4, "width": 8, "height": 8}})");
  auto sprite = engine().resources().Load<Sprite>("UI/Corner");
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->texture, nullptr);
  EXPECT_EQ(sprite->texture->filter, TextureFilter::Point);
  EXPECT_EQ(sprite->texture->Pixel(0, 0), Color::White());
  EXPECT_EQ(sprite->texture->Pixel(4, 0), Color::Black());
  EXPECT_EQ(sprite->pixelRect(), Rect(4, 4, 4, 4));  // clipped to the texture
}

// Copies of a template draw with the template's shared material; a renderer's own instance
// is made once, on request, and leaves the shared one alone.
TEST_F(ModelTest, TemplateCopiesShareTheMaterialUntilOneAsksForItsOwn) {
  Write("Resources/Materials/Paint.json", R"({"type": "Material", "color": [1, 1, 1, 1]})");
  Write("Resources/Cars/Car.json", R"({"type": "Template", "root": {"name": "Car",
    "components": [{"type": "MeshRenderer", "material": "Materials/Paint"}]}})");
  auto car = engine().resources().Load<Template>("Cars/Car");
  auto paint = engine().resources().Load<Material>("Materials/Paint");
  ASSERT_NE(car, nullptr);
  auto* a = engine().Copy(*car)->Get<MeshRenderer>();
  auto* b = engine().Copy(*car)->Get<MeshRenderer>();
  EXPECT_EQ(a->sharedMaterial(), paint);
  EXPECT_EQ(b->sharedMaterial(), paint);

  a->sharedMaterial()->SetColor({0, 0, 1, 1});  // paint the template: shows on every copy
  EXPECT_EQ(b->sharedMaterial()->color(), Color(0, 0, 1, 1));

  // The first call to material() puts a separate instance in place of the shared one, so
  // sharedMaterial() on this renderer returns the instance too. Code that means to change every
  // copy has to use sharedMaterial() before that happens.
  auto own = a->material();
  EXPECT_NE(own, paint);
  EXPECT_EQ(a->material(), own);  // the same instance from then on
  EXPECT_EQ(a->sharedMaterial(), own);
  own->SetTextureOffset("_MainTex", {0.25f, 0});
  own->SetColor({1, 0, 0, 1});
  EXPECT_EQ(paint->color(), Color(0, 0, 1, 1));
  EXPECT_EQ(paint->GetTextureOffset("_MainTex"), Vec2(0, 0));
  EXPECT_EQ(b->sharedMaterial(), paint);

  // A copy of the renderer that owns an instance shares that instance, and owns none itself.
  auto* c = engine().Copy(a->object())->Get<MeshRenderer>();
  EXPECT_EQ(c->sharedMaterial(), own);
  // Ownership stays with the renderer that asked for the instance, so the copy can be given
  // another material without affecting it.
  EXPECT_FALSE(c->hasOwnMaterial());
  c->SetSharedMaterial(paint);
  EXPECT_EQ(c->sharedMaterial(), paint);
}

}  // namespace
}  // namespace vx::test
