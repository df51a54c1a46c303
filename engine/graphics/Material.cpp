/*
 * Keeps a material's shader name, named properties and keywords, and builds a material from JSON.
 * The setters change or add an entry and call Changed(), so revision() tells a reader when values
 * it took earlier are stale. FromJson feeds its input through the same setters, so a material
 * loaded with properties starts with a revision above zero. Bad entries are reported to the
 * BindContext and skipped, and loading goes on with the rest.
 */
#include "engine/graphics/Material.h"

#include <algorithm>

#include "engine/content/FieldCodec.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/graphics/JsonValues.h"

namespace vx {

// revision_ is not in the list, so a copy counts from 0 whatever the source had reached; a
// remembered revision means something only for the object it came from. The slots copy shared
// pointers, so both materials use the same Texture objects.
Material::Material(const Material& other)
    : Asset(),
      shader_(other.shader_),
      colors_(other.colors_),
      textures_(other.textures_),
      floats_(other.floats_),
      keywords_(other.keywords_) {}

Color Material::GetColor(std::string_view name) const {
  if (auto it = colors_.find(name); it != colors_.end()) return it->second;
  return name == kMainColor ? Color::White() : Color::Black();
}

void Material::SetColor(std::string_view name, Color c) {
  // std::less<> lets find take the string_view as it is; a std::string key is built only when a
  // new entry goes in.
  if (auto it = colors_.find(name); it != colors_.end())
    it->second = c;
  else
    colors_.emplace(std::string(name), c);
  Changed();
}

bool Material::HasColor(std::string_view name) const { return colors_.count(name) > 0; }

// Finds the slot or adds a default one. Setting a scale before a texture thus creates a slot with
// a null texture, which GetTexture returns just as it does for an unknown name.
TextureSlot& Material::Slot(std::string_view name) {
  auto it = textures_.find(name);
  if (it == textures_.end()) it = textures_.emplace(std::string(name), TextureSlot{}).first;
  return it->second;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.texture;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
  Slot(name).texture = std::move(t);
  Changed();
}

Vec2 Material::GetTextureScale(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? Vec2{1, 1} : it->second.scale;
}

void Material::SetTextureScale(std::string_view name, Vec2 scale) {
  Slot(name).scale = scale;
  Changed();
}

Vec2 Material::GetTextureOffset(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? Vec2{} : it->second.offset;
}

void Material::SetTextureOffset(std::string_view name, Vec2 offset) {
  Slot(name).offset = offset;
  Changed();
}

float Material::GetFloat(std::string_view name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

void Material::SetFloat(std::string_view name, float v) {
  if (auto it = floats_.find(name); it != floats_.end())
    it->second = v;
  else
    floats_.emplace(std::string(name), v);
  Changed();
}

bool Material::HasFloat(std::string_view name) const { return floats_.count(name) > 0; }

void Material::EnableKeyword(std::string_view k) {
  // emplace reports whether the keyword was new, so enabling it twice counts as one change.
  if (keywords_.emplace(std::string(k)).second) Changed();
}

void Material::DisableKeyword(std::string_view k) {
  if (auto it = keywords_.find(k); it != keywords_.end()) {
    keywords_.erase(it);
    Changed();
  }
}

bool Material::IsKeywordEnabled(std::string_view k) const { return keywords_.count(k) > 0; }

std::shared_ptr<Material> Material::FromJson(const Json& j, BindContext& ctx) {
  auto m = std::make_shared<Material>(json::String(j, "shader", "Lit", ctx));
  static const char* kKnown[] = {"type",   "comment",  "shader", "color",
                                 "colors", "textures", "floats", "keywords"};
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(std::begin(kKnown), std::end(kKnown), it.key()) == std::end(kKnown))
      ctx.Error("unknown member \"" + it.key() + "\"");

  // Gives null both for an absent member and for one of the wrong type, but only the second is an
  // error. The pointer leads into j, so nothing is copied.
  auto objectMember = [&](const char* key) -> const Json* {
    if (!j.contains(key)) return nullptr;
    if (!j[key].is_object()) {
      ctx.Error(std::string("\"") + key + "\" must be an object of named properties");
      return nullptr;
    }
    return &j[key];
  };
  // Read before "colors", so a "_Color" entry there wins: "color" red with "_Color" green ends up
  // green.
  if (j.contains("color")) {
    Color c;
    ctx.PushField("color");
    if (FieldCodec<Color>::Read(j["color"], c, ctx)) m->SetColor(c);
    ctx.PopField();
  }
  if (const Json* cs = objectMember("colors"))
    for (auto it = cs->begin(); it != cs->end(); ++it) {
      Color c;
      ctx.PushField(it.key());
      if (FieldCodec<Color>::Read(it.value(), c, ctx)) m->SetColor(it.key(), c);
      ctx.PopField();
    }
  if (const Json* fs = objectMember("floats"))
    for (auto it = fs->begin(); it != fs->end(); ++it) {
      if (it.value().is_number())
        m->SetFloat(it.key(), it.value().get<float>());
      else
        ctx.Error("float \"" + it.key() + "\" must be a number");
    }
  if (j.contains("keywords")) {
    const Json& ks = j["keywords"];
    if (!ks.is_array()) ctx.Error("\"keywords\" must be a list of names");
    // The conditional yields a temporary, either a copy of the list or an empty array, which the
    // loop keeps alive. A value that is no list thus gives one error and no passes.
    for (const auto& k : ks.is_array() ? ks : Json::array()) {
      if (k.is_string())
        m->EnableKeyword(k.get<std::string>());
      else
        ctx.Error("\"keywords\" holds something that is not a name");
    }
  }
  if (const Json* ts = objectMember("textures"))
    for (auto it = ts->begin(); it != ts->end(); ++it) {
      ctx.PushField(it.key());
      const Json& t = it.value();
      // "_MainTex": "Textures/Arrow" or {"texture": ..., "scale": [..], "offset": [..]}
      const Json* path = t.is_object() ? (t.contains("texture") ? &t["texture"] : nullptr) : &t;
      // An object with no texture, or a null one, is accepted and may still set scale and offset;
      // a bare null is an error.
      if (path && !path->is_null()) {
        std::shared_ptr<Texture> tex;
        if (FieldCodec<std::shared_ptr<Texture>>::Read(*path, tex, ctx))
          m->SetTexture(it.key(), tex);
      } else if (!t.is_object()) {
        ctx.Error("a texture is a resource path or {\"texture\", \"scale\", \"offset\"}");
      }
      if (t.is_object()) {
        Vec2 v;
        if (t.contains("scale") && FieldCodec<Vec2>::Read(t["scale"], v, ctx))
          m->SetTextureScale(it.key(), v);
        if (t.contains("offset") && FieldCodec<Vec2>::Read(t["offset"], v, ctx))
          m->SetTextureOffset(it.key(), v);
      }
      ctx.PopField();
    }
  return m;
}

}  // namespace vx
