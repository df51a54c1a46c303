/*
 * Keeps the tree of scene objects and derives from it whether each object is active. Showing,
 * reparenting and adopting all end in UpdateActive, which compares the result with the cached flag
 * and passes a change to the components first, then down the children. Where an object changes
 * parents, its cached world poses are marked out of date before that pass, so component calls read
 * fresh ones. Only a root's scene pointer counts, so other objects climb to their root to find it.
 */
#include "engine/core/SceneObject.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace vx {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), transform_(*this), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

Scene* SceneObject::scene() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

int SceneObject::IndexOfChild(const SceneObject* c) const {
  for (int i = 0; i < childCount(); ++i)
    if (children_[static_cast<size_t>(i)].get() == c) return i;
  return -1;
}

// Takes the first child with a matching name at each level and does not go back to try a later
// namesake. "Canvas/Main" first looks for "Canvas", leaving "Main"; with no slash left, the path
// becomes empty and the loop ends. An empty path gives this object itself.
SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

// An object counts as its own descendant, which also lets SetParent refuse an object as its own
// parent.
bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void SceneObject::SetShown(bool shown) {
  if (shownSelf_ == shown) return;
  shownSelf_ = shown;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->loaded_);
  UpdateActive(parentActive);
}

void SceneObject::UpdateActive(bool parentActive) {
  bool now = shownSelf_ && parentActive && !dying_;
  // Children depend only on this result and their own flags, so an unchanged result ends the walk
  // here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Calls may add components or children; walk by index and re-read the sizes.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    engine_->ComponentStateChanged(*components_[i]);
    if (activeInHierarchy_ != now) return;  // a call hid or showed us again; that pass finished
  }
  for (std::size_t i = 0; i < children_.size(); ++i) {
    children_[i]->UpdateActive(activeInHierarchy_);
    if (activeInHierarchy_ != now) return;
  }
}

void SceneObject::MarkDying() {
  dying_ = true;
  for (auto& c : children_) c->MarkDying();
}

void SceneObject::AdoptChild(std::unique_ptr<SceneObject> child) {
  child->parent_ = this;
  child->scene_ = nullptr;
  SceneObject* raw = child.get();
  children_.push_back(std::move(child));
  raw->HierarchyChanged();
  raw->UpdateActive(activeInHierarchy_);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_ && (parent || scene_)) return;
  if (parent && parent->IsDescendantOf(this)) return;  // would make a cycle
  // Pose and scene are read before Detach, while the old parent chain can still be followed.
  Vec3 p = transform_.position();
  Quat r = transform_.rotation();
  Vec3 s = transform_.lossyScale();
  Scene* target = parent ? nullptr : scene();
  std::unique_ptr<SceneObject> self = engine_->Detach(*this);
  if (!self) return;
  if (parent) {
    parent->children_.push_back(std::move(self));
    parent_ = parent;
  } else {
    if (!target) target = engine_->activeScene();
    if (!target) return;
    scene_ = target;
    target->roots_.push_back(std::move(self));
  }
  HierarchyChanged();
  if (keepWorldPose) {
    transform_.SetPosition(p);
    transform_.SetRotation(r);
    Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3::One();
    // World scale 2 under a parent of scale 4 gives local 0.5; on an axis where the parent's scale
    // is zero, the world value is kept as the local one.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    transform_.SetLocalScale({div(s.x, ps.x), div(s.y, ps.y), div(s.z, ps.z)});
  }
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->loaded_);
  UpdateActive(parentActive);
}

Component& SceneObject::Add(std::unique_ptr<Component> component, unsigned calls) {
  component->object_ = this;
  component->calls_ = calls;
  Component& ref = *component;
  components_.push_back(std::move(component));
  // On an inactive object the engine is not told yet; UpdateActive reports the component once the
  // object becomes active.
  if (activeInHierarchy_) engine_->ComponentStateChanged(ref);
  return ref;
}

bool SceneObject::Call(std::string_view op, std::span<const OpArg> args) {
  auto& types = engine_->types();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    const TypeDesc* td = types.Of(c);
    // The first component with the operation decides the result; later ones are not tried even if
    // its call returns false.
    if (td && td->FindOp(op)) return types.Call(c, op, args, engine_->log());
  }
  return false;
}

}  // namespace vx
