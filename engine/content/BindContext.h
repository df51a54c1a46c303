#pragma once
// What a field reader needs while it binds content: where it is (for error lines), the objects
// of the file being built (for references) and the engine (for assets).
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/content/Json.h"

namespace vx {

class Engine;
class SceneObject;
class Component;

class BindContext {
 public:
  BindContext(Engine& engine, std::string file,
              const std::unordered_map<std::string, SceneObject*>* ids)
      : engine_(engine), file_(std::move(file)), ids_(ids) {}

  Engine& engine() const { return engine_; }
  const std::string& file() const { return file_; }
  // "object Car/Body, VX_CarMod.carGlass" and the like.
  void SetPlace(std::string place) { place_ = std::move(place); }
  const std::string& place() const { return place_; }
  void PushField(std::string_view name);
  void PopField();
  // Logs "<file>: <place>.<field>: <message>" at error level.
  void Error(std::string_view message) const;
  int errors() const { return errors_; }

  // Resolves a reference: "id", {"ref": "id"}, or null (returns null without error). Logs and
  // returns null when the id is unknown.
  SceneObject* ResolveObject(const Json& ref);

 private:
  Engine& engine_;
  std::string file_;
  const std::unordered_map<std::string, SceneObject*>* ids_;
  std::string place_;
  std::string fieldPath_;
  mutable int errors_ = 0;
};

// Maps references that point inside a copied tree to the copy.
class Remapper {
 public:
  virtual ~Remapper() = default;
  virtual SceneObject* Map(SceneObject* original) const = 0;
  virtual Component* Map(Component* original) const = 0;
};

}  // namespace vx
