#pragma once
// How a surface is drawn: a shader name and named properties (colours, textures with scale and
// offset, floats) and keywords. The front end knows the shaders "Lit", "LitTransparent",
// "Unlit", "UnlitTransparent", "Sky" and "Projector"; others draw as "Lit".
//
// Content: {"type": "Material", "shader": "Lit", "color": [1, 1, 1, 1],
//   "colors": {"_EmissionColor": [0, 0, 0, 1]},
//   "textures": {"_MainTex": {"texture": "Textures/Arrow", "scale": [1, 1], "offset": [0, 0]}},
//   "floats": {"_UVSec": 0}, "keywords": ["_DETAIL_MULX2"]}
// The main colour is also the colour property "_Color", the main texture "_MainTex".
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/content/Asset.h"
#include "engine/content/BindContext.h"
#include "engine/content/Json.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"

namespace vx {

struct TextureSlot {
  std::shared_ptr<Texture> texture;
  Vec2 scale{1, 1};
  Vec2 offset{0, 0};
};

class Material : public Asset {
 public:
  static constexpr std::string_view kMainColor = "_Color";
  static constexpr std::string_view kMainTexture = "_MainTex";

  Material() = default;
  explicit Material(std::string shaderName) : shader_(std::move(shaderName)) {}
  // A copy is a new, independent material with the same properties (a renderer's own
  // instance), with no resource path of its own.
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  const std::string& shader() const { return shader_; }
  void SetShader(std::string s) {
    shader_ = std::move(s);
    Changed();
  }

  Color color() const { return GetColor(kMainColor); }
  void SetColor(Color c) { SetColor(kMainColor, c); }
  // Unset colours read as opaque white for "_Color", opaque black otherwise.
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, Color c);
  bool HasColor(std::string_view name) const;

  std::shared_ptr<Texture> mainTexture() const { return GetTexture(kMainTexture); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(kMainTexture, std::move(t)); }
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
  Vec2 GetTextureScale(std::string_view name) const;
  void SetTextureScale(std::string_view name, Vec2 scale);
  Vec2 GetTextureOffset(std::string_view name) const;
  void SetTextureOffset(std::string_view name, Vec2 offset);

  float GetFloat(std::string_view name, float fallback = 0) const;
  void SetFloat(std::string_view name, float v);
  bool HasFloat(std::string_view name) const;

  void EnableKeyword(std::string_view k);
  void DisableKeyword(std::string_view k);
  bool IsKeywordEnabled(std::string_view k) const;

  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

  // Counts changes, so the front end can tell when to pass new values to its shaders.
  std::uint64_t revision() const { return revision_; }

  static std::shared_ptr<Material> FromJson(const Json& j, BindContext& ctx);

 private:
  void Changed() { ++revision_; }
  TextureSlot& Slot(std::string_view name);

  std::string shader_ = "Lit";
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
  std::map<std::string, float, std::less<>> floats_;
  std::set<std::string, std::less<>> keywords_;
  std::uint64_t revision_ = 0;
};

}  // namespace vx
