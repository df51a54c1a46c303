#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class SceneObject;
class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex)
      : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // Position in the build list, or -1 for a scene loaded by name only.
  int buildIndex() const { return buildIndex_; }
  bool loaded() const { return loaded_; }
  // The scene that holds objects kept across scene changes.
  bool keeps() const { return keeps_; }
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // Root object by name, or a path below it ("Canvas/Main"), shown or not.
  SceneObject* Find(std::string_view path) const;

 private:
  friend class Engine;
  friend class SceneObject;
  Engine& engine_;
  std::string name_;
  int buildIndex_;
  bool loaded_ = false;
  bool keeps_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace vx
