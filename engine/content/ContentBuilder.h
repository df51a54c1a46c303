#pragma once
// Turns parsed object descriptions into dormant scene objects: first every object and
// component, then every field, so references may point anywhere in the file. Works in steps
// so a large scene can be built over several frames.
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/BindContext.h"
#include "engine/content/ObjectDesc.h"

namespace vx {

class Engine;
class SceneObject;
class Component;

class ContentBuilder {
 public:
  ContentBuilder(Engine& engine, std::string file);

  void Begin(const std::vector<ObjectDesc>& roots);
  // Does up to `budget` objects of work; true once everything is built and bound.
  bool Step(std::size_t budget);
  float progress() const;  // 0..1
  std::vector<std::unique_ptr<SceneObject>> TakeRoots() { return std::move(roots_); }

  // Everything at once.
  std::vector<std::unique_ptr<SceneObject>> BuildAll(const std::vector<ObjectDesc>& roots);
  int errors() const { return ctx_.errors(); }

 private:
  struct Pending {
    const ObjectDesc* desc;
    SceneObject* parent;
  };
  struct Built {
    const ObjectDesc* desc;
    SceneObject* object;
    std::vector<Component*> components;  // one per desc component, null when not made
  };
  void Create(const Pending& p);
  void Bind(const Built& b);

  Engine& engine_;
  std::string file_;
  std::unordered_map<std::string, SceneObject*> ids_;
  BindContext ctx_;
  std::vector<Pending> stack_;
  std::vector<Built> built_;
  std::size_t bound_ = 0;
  std::size_t total_ = 0;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace vx
