#pragma once
// A named node of a scene: shown flag, transform, ordered children and components. A parent
// owns its children; a scene owns its root objects.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/OpArg.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace vx {

class Scene;

class SceneObject {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // Own flag, and whether the object and all its parents are shown in a loaded scene.
  bool shownSelf() const { return shownSelf_; }
  bool IsShown() const { return activeInHierarchy_; }
  void SetShown(bool shown);
  void Show() { SetShown(true); }
  void Hide() { SetShown(false); }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Engine& engine() const { return *engine_; }
  // The scene this object belongs to; null for a template's dormant objects.
  Scene* scene() const;
  SceneObject* parent() const { return parent_; }
  SceneObject* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneObject* child(int i) const {
    return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)].get() : nullptr;
  }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  int IndexOfChild(const SceneObject* c) const;
  // Descendant by a path of child names ("Canvas/Main/Buy"), shown or not, or null.
  SceneObject* FindChild(std::string_view path) const;
  bool IsDescendantOf(const SceneObject* ancestor) const;
  void SetParent(SceneObject* parent, bool keepWorldPose = true);
  // Appends an object that belongs to no scene as the last child (content building).
  void AdoptChild(std::unique_ptr<SceneObject> child);
  bool dying() const { return dying_; }

  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // First component of the type on this object or a descendant (hidden ones too when asked).
  template <class T>
  T* GetInChildren(bool includeHidden = false) const {
    if (includeHidden || activeInHierarchy_ || !scene_)
      if (auto* t = Get<T>()) return t;
    for (auto& c : children_)
      if (auto* t = c->GetInChildren<T>(includeHidden)) return t;
    return nullptr;
  }
  template <class T>
  void GetAllInChildren(std::vector<T*>& out, bool includeHidden = true) const {
    if (includeHidden || activeInHierarchy_)
      for (auto* t : GetAll<T>()) out.push_back(t);
    for (auto& c : children_) c->GetAllInChildren<T>(out, includeHidden);
  }

  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Add(std::move(c), Component::CallsOf<T>());
    return ref;
  }
  Component& Add(std::unique_ptr<Component> component, unsigned calls);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named operation on the first component of this object that has one. Returns
  // false (and logs nothing) when none has it.
  bool Call(std::string_view op, std::span<const OpArg> args = {});
  bool Call(std::string_view op, const OpArg& arg) { return Call(op, std::span(&arg, 1)); }

 private:
  friend class Engine;
  friend class Scene;
  void UpdateActive(bool parentActive);
  void MarkDying();
  // Under a new parent (or none): the world poses of the subtree are out of date.
  void HierarchyChanged() { transform_.MarkStale(true); }

  Engine* engine_;
  Scene* scene_ = nullptr;  // set on roots; children ask their root
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_;
  std::string name_;
  std::string tag_;
  bool shownSelf_ = true;
  bool activeInHierarchy_ = false;
  bool dying_ = false;
};

template <class T>
T* Component::Get() const {
  return object_->Get<T>();
}

}  // namespace vx
