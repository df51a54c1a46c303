/*
 * Turns scene JSON into plain descriptions without building anything. ParseSceneFile reads the
 * text, ParseSceneText checks the outer shape, and ParseObject walks each object and, by
 * recursion, its children. Mistakes inside an object are added to a shared list and parsing goes
 * on, so a result may be partly filled and callers have to look at problems.
 */
#include "engine/content/ObjectDesc.h"

#include "engine/content/JsonText.h"

namespace vx {
namespace {
// Assigns v only once the three elements are known to be numbers, so a bad vector leaves the
// default in place.
bool ReadVec(const Json& j, Vec3& v) {
  if (!j.is_array() || j.size() != 3) return false;
  for (const auto& e : j)
    if (!e.is_number()) return false;
  v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  return true;
}
}  // namespace

// False only when j is not an object; other mistakes are noted and the object is kept. count rises
// for nested objects too. kMaxJsonDepth bounds the recursion for text that came through
// ParseJsonText: in a scene the nth nested object opens JSON level 2n + 1, so 127 is the deepest.
bool ParseObject(const Json& j, ObjectDesc& out, std::vector<std::string>& problems,
                 std::size_t& count) {
  if (!j.is_object()) {
    problems.push_back("an object entry is not a JSON object");
    return false;
  }
  ++count;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& v = it.value();
    auto bad = [&](const char* what) {
      problems.push_back("object \"" + out.name + "\": \"" + k + "\" must be " + what);
    };
    if (k == "id") {
      // Integer ids are kept as text, so 12 and "12" are the same id; ResolveObject converts
      // integer references likewise.
      if (v.is_string())
        out.id = v.get<std::string>();
      else if (v.is_number_integer())
        out.id = std::to_string(v.get<long long>());
      else
        bad("a string");
    } else if (k == "name") {
      // The void cast gives both branches the type that bad returns, as ?: requires.
      v.is_string() ? void(out.name = v.get<std::string>()) : bad("a string");
    } else if (k == "tag") {
      v.is_string() ? void(out.tag = v.get<std::string>()) : bad("a string");
    } else if (k == "shown") {
      v.is_boolean() ? void(out.shown = v.get<bool>()) : bad("true or false");
    } else if (k == "position") {
      if (!ReadVec(v, out.position)) bad("three numbers");
    } else if (k == "rotation") {
      if (!ReadVec(v, out.rotation)) bad("three angles");
    } else if (k == "scale") {
      if (!ReadVec(v, out.scale)) bad("three numbers");
    } else if (k == "template") {
      v.is_string() ? void(out.templatePath = v.get<std::string>()) : bad("a resource path");
    } else if (k == "components") {
      if (!v.is_array()) {
        bad("a list");
        continue;
      }
      for (const auto& c : v) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          problems.push_back("object \"" + out.name + "\": a component without a type");
          continue;
        }
        ComponentDesc cd;
        cd.type = c["type"].get<std::string>();
        cd.fields = c;
        // Already kept in cd.type; left among the fields, ReadFields would take it for one more
        // field to bind.
        cd.fields.erase("type");
        out.components.push_back(std::move(cd));
      }
    } else if (k == "children") {
      if (!v.is_array()) {
        bad("a list");
        continue;
      }
      out.children.reserve(v.size());
      for (const auto& c : v) {
        ObjectDesc child;
        if (ParseObject(c, child, problems, count)) out.children.push_back(std::move(child));
      }
    } else if (k != "comment") {
      problems.push_back("object \"" + out.name + "\": unknown key \"" + k + "\"");
    }
  }
  return true;
}

SceneDesc ParseSceneText(const std::string& text, const std::string& file,
                         const std::string& name) {
  SceneDesc d;
  d.file = file;
  d.name = name;
  Json j;
  std::string why;
  if (!ParseJsonText(text, j, why)) {
    d.problems.push_back("not usable JSON: " + why);
    return d;
  }
  if (!j.is_object()) {
    d.problems.push_back("not a JSON object");
    return d;
  }
  // Taken before the objects are checked, so a scene without a list still carries its settings.
  if (j.contains("settings")) d.settings = j["settings"];
  if (!j.contains("objects") || !j["objects"].is_array()) {
    d.problems.push_back("no \"objects\" list");
    return d;
  }
  const Json& objects = j["objects"];
  d.roots.reserve(objects.size());
  for (const auto& o : objects) {
    ObjectDesc od;
    if (ParseObject(o, od, d.problems, d.objectCount)) d.roots.push_back(std::move(od));
  }
  return d;
}

SceneDesc ParseSceneFile(const std::string& path, const std::string& name) {
  FileRead read = ReadWholeFile(path, kMaxContentJsonBytes);
  if (!read) {
    SceneDesc d;
    d.file = path;
    d.name = name;
    d.problems.push_back(read.why);
    return d;
  }
  return ParseSceneText(read.bytes, path, name);
}

}  // namespace vx
