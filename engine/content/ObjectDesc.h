#pragma once
// Scene and template files parsed into plain data. Parsing needs no engine, so it can run on a
// loader thread; building the objects happens on the main thread.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/content/Json.h"
#include "engine/math/Vec.h"

namespace vx {

struct ComponentDesc {
  std::string type;
  Json fields;
};

struct ObjectDesc {
  std::string id;  // for references from fields; unique within the file
  std::string name;
  std::string tag;
  bool shown = true;
  Vec3 position{};
  Vec3 rotation{};  // Euler degrees
  Vec3 scale{1, 1, 1};
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
  std::string templatePath;  // "template": the object is a copy of a template, then overridden
};

struct SceneDesc {
  std::string file;
  std::string name;
  Json settings;
  std::vector<ObjectDesc> roots;
  std::size_t objectCount = 0;
  std::vector<std::string> problems;  // structural errors met while parsing
};

// File format:
//   { "type": "Scene", "settings": {...}, "objects": [ <object>... ] }
//   { "type": "Template", "root": <object> }
//   <object> = { "id": "...", "name": "...", "tag": "...", "shown": true,
//                "position": [x,y,z], "rotation": [x,y,z], "scale": [x,y,z],
//                "template": "resource/path",
//                "components": [ { "type": "Name", <field>: <value>, ... } ],
//                "children": [ <object>... ] }
bool ParseObject(const Json& j, ObjectDesc& out, std::vector<std::string>& problems,
                 std::size_t& count);
SceneDesc ParseSceneFile(const std::string& path, const std::string& name);
SceneDesc ParseSceneText(const std::string& text, const std::string& file, const std::string& name);

}  // namespace vx
