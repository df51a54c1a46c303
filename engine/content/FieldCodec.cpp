/*
 * Binds JSON values to C++ fields and reports what does not fit. ReadFields matches the members of
 * a JSON object to field descriptions by name and hands each value to that field's reader, which
 * may come back into ReadFields for a nested record. BindContext keeps the path of the field being
 * read, so pushes and pops must pair up for an error line to name the right place.
 */
#include "engine/content/FieldCodec.h"

#include <cstdio>

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"

namespace vx {

std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::number_float:
      return "a number";
    default:
      return "a whole number";
  }
}

bool ReadFields(const std::vector<FieldDesc>& fields, void* self, const Json& json,
                BindContext& ctx) {
  if (!json.is_object()) return detail::TypeError(ctx, "an object", json);
  bool ok = true;
  for (auto it = json.begin(); it != json.end(); ++it) {
    // Lets authors annotate a record; it also means a described field called "comment" is never
    // bound.
    if (it.key() == "comment") continue;
    const FieldDesc* f = nullptr;
    for (const auto& d : fields)
      if (d.name == it.key()) {
        f = &d;
        break;
      }
    // Pushed before the lookup result is tested, so the unknown-field error names the key too.
    ctx.PushField(it.key());
    if (!f) {
      ctx.Error("unknown field");
      ok = false;
    } else {
      // The read stands left of && so that it runs even after an earlier failure; one pass then
      // reports the bad fields together.
      ok = f->read(self, it.value(), ctx) && ok;
    }
    ctx.PopField();
  }
  return ok;
}

void RemapFields(const std::vector<FieldDesc>& fields, void* self, const Remapper& r) {
  for (const auto& f : fields)
    if (f.remap) f.remap(self, r);
}

bool detail::TypeError(BindContext& ctx, std::string_view expected, const Json& got) {
  ctx.Error("expected " + std::string(expected) + ", found " + JsonKind(got));
  return false;
}

bool detail::ReadFloats(const Json& j, float* out, int n, BindContext& ctx, std::string_view what) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) return TypeError(ctx, what, j);
  // Checks the whole list before writing, so a bad element leaves out as it was.
  for (int i = 0; i < n; ++i)
    if (!j[static_cast<size_t>(i)].is_number()) return TypeError(ctx, what, j);
  for (int i = 0; i < n; ++i) out[i] = j[static_cast<size_t>(i)].get<float>();
  return true;
}

std::shared_ptr<Asset> detail::LoadAssetForField(BindContext& ctx, const Json& j) {
  std::string path;
  if (j.is_string())
    path = j.get<std::string>();
  else if (j.is_object() && j.contains("asset") && j["asset"].is_string())
    path = j["asset"].get<std::string>();
  else {
    TypeError(ctx, "a resource path", j);
    return nullptr;
  }
  auto a = ctx.engine().resources().Load(path);
  // This line says which field asked for the resource, which Load cannot know.
  if (!a) ctx.Error("resource \"" + path + "\" could not be loaded");
  return a;
}

bool detail::MissingComponent(BindContext& ctx, SceneObject* object, std::type_index type) {
  ctx.Error("object \"" + object->name() + "\" has no " + ctx.engine().types().NameOf(type));
  return false;
}

bool FieldCodec<Color>::Read(const Json& j, Color& v, BindContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Alpha starts at 255 because the six-digit form converts only three values: "#ff8000" gives n
    // = 3 and the colour (1, 0.502, 0, 1).
    unsigned r = 0, g = 0, b = 0, a = 255;
    int n = 0;
    if (s.size() == 7 || s.size() == 9)
      n = std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a);
    if (n < 3) return detail::TypeError(ctx, "a colour (\"#rrggbb\" or [r, g, b, a])", j);
    v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return true;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float c[4] = {0, 0, 0, 1};
    if (!detail::ReadFloats(j, c, static_cast<int>(j.size()), ctx, "a colour")) return false;
    v = {c[0], c[1], c[2], c[3]};
    return true;
  }
  return detail::TypeError(ctx, "a colour (\"#rrggbb\" or [r, g, b, a])", j);
}

bool FieldCodec<Transform*>::Read(const Json& j, Transform*& v, BindContext& ctx) {
  // Cleared first, so a failed reference leaves null rather than the old target.
  v = nullptr;
  if (j.is_null()) return true;
  SceneObject* o = ctx.ResolveObject(j);
  if (!o) return false;
  v = &o->transform();
  return true;
}

void FieldCodec<Transform*>::Remap(Transform*& v, const Remapper& r) {
  if (v) v = &r.Map(&v->object())->transform();
}

// ---------------------------------------------------------------- BindContext

void BindContext::PushField(std::string_view name) {
  // Indexes join without a dot: "items", "[2]" and "x" make items[2].x.
  if (!fieldPath_.empty() && name.front() != '[') fieldPath_ += '.';
  fieldPath_ += name;
}

void BindContext::PopField() {
  // Undoes one push by cutting at the last separator: items[2].x, then items[2], then items, then
  // empty.
  auto cut = fieldPath_.find_last_of(".[");
  if (cut == std::string::npos)
    fieldPath_.clear();
  else
    fieldPath_.resize(cut);
}

// Counts the error as well as logging it, and puts the place before the path, as in "a.json:
// Lamp.colors[1]: unknown field".
void BindContext::Error(std::string_view message) const {
  ++errors_;
  std::string line = file_ + ": ";
  if (!place_.empty()) line += place_;
  if (!fieldPath_.empty()) line += (place_.empty() ? "" : ".") + fieldPath_;
  line += ": ";
  line += message;
  engine_.log().Error(line);
}

// Null comes back both for a JSON null, without an error, and for a failed lookup, after one;
// callers tell them apart with is_null().
SceneObject* BindContext::ResolveObject(const Json& ref) {
  if (ref.is_null()) return nullptr;
  std::string id;
  if (ref.is_string())
    id = ref.get<std::string>();
  else if (ref.is_object() && ref.contains("ref") && ref["ref"].is_string())
    id = ref["ref"].get<std::string>();
  else if (ref.is_object() && ref.contains("ref") && ref["ref"].is_number_integer())
    id = std::to_string(ref["ref"].get<long long>());
  else {
    detail::TypeError(*this, "a reference (\"id\" or {\"ref\": \"id\"})", ref);
    return nullptr;
  }
  if (!ids_) {
    Error("references to objects are not allowed here");
    return nullptr;
  }
  auto it = ids_->find(id);
  if (it == ids_->end()) {
    Error("no object with id \"" + id + "\"");
    return nullptr;
  }
  return it->second;
}

}  // namespace vx
