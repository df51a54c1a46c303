/*
 * Runs the frame loop and controls the life of scenes, objects and components. Step advances time,
 * physics, component calls and tasks in a fixed order, and EndOfFrame then carries out the
 * destruction that Destroy queued. ComponentStateChanged moves components in and out of the lists
 * that Dispatch walks; leaving a list makes a null hole, closed at the end of the frame, so lists
 * can change during a pass. Copies are built detached and attached afterwards, which is when their
 * lifecycle calls can begin.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Modules.h"
#include "engine/core/SceneManager.h"

namespace vx {
namespace {
constexpr int kMaxPhysicsStepsPerFrame = 8;
}

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      tasks_(time_, log_),
      types_(std::make_unique<TypeRegistry>()),
      kept_(std::make_unique<Scene>(*this, "KeptAcrossScenes", -1)) {
  log_.SetEcho(options_.logEcho);
  if (options_.wallClock) time_.UseWallClock();
  types_->Name(typeid(Template), "Template");
  // Set directly, because this scene does not pass through ActivateScene; roots moved here count
  // as being in a loaded scene.
  kept_->loaded_ = true;
  kept_->keeps_ = true;
  resources_ = std::make_unique<Resources>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
  // Runs last so that modules receive an engine that already has its type registry, resources and
  // scene manager.
  RegisterEngineModules(*this);
}

Engine::~Engine() {
  shuttingDown_ = true;
  // Objects first, while the systems they talk to still exist; then the systems.
  while (!scenes_list_.empty()) UnloadSceneNow(*scenes_list_.back());
  UnloadSceneNow(*kept_);
  // Callbacks during the unloading may have queued more objects; they are destroyed here, before
  // the systems go.
  EndOfFrame();
  scenes_.reset();
  resources_.reset();  // templates hold dormant objects
  systems_.clear();
}

// ---------------------------------------------------------------- frame

void Engine::Step(float unscaledDelta) {
  time_.BeginFrame(unscaledDelta);
  for (auto& s : systems_) s->BeginFrame(*this);
  scenes_->BeginFrame();

  physicsDebt_ += time_.deltaTime();
  const float step = time_.fixedStep();
  int steps = 0;
  // The small tolerance keeps rounding from pushing a due step into the next frame. It can leave
  // the debt slightly below zero, which the clamp on blend absorbs.
  while (physicsDebt_ + 1e-7 >= step && steps < kMaxPhysicsStepsPerFrame) {
    physicsDebt_ -= step;
    ++steps;
    Dispatch(1, &Component::OnPhysicsStep);
    for (auto& s : systems_) s->PhysicsStep(*this, step);
  }
  // Drops the backlog after a long frame. With a step of 0.02 and 0.3 owed, eight steps use 0.16
  // and the remaining 0.14 is cut to 0.02, so later frames do not keep falling behind.
  if (steps == kMaxPhysicsStepsPerFrame) physicsDebt_ = std::min<double>(physicsDebt_, step);
  // The part of a step not yet simulated: a debt of 0.005 with a step of 0.02 gives 0.25.
  const float blend = std::clamp(static_cast<float>(physicsDebt_ / step), 0.0f, 1.0f);
  for (auto& s : systems_) s->PhysicsStepsDone(*this, blend);

  // Must come before the OnFrame pass, since Dispatch skips components whose first-frame call has
  // not been made.
  DispatchFirstFrames();
  Dispatch(0, &Component::OnFrame);
  // Tasks resume between the two passes, so OnAfterFrame sees what they changed.
  tasks_.ResumeDue();
  Dispatch(2, &Component::OnAfterFrame);
  for (auto& s : systems_) s->EndFrame(*this);
  EndOfFrame();
  time_.EndFrame();
}

// Rounding matters as well: 1 second at a delta of 0.1f divides to just under 10, which truncation
// would turn into 9 frames.
void Engine::Run(float seconds, float delta) {
  // A whole number of frames: summing float deltas against a float end overshoots.
  long long frames = std::llround(static_cast<double>(seconds) / delta);
  for (long long i = 0; i < frames; ++i) Step(delta);
}

void Engine::DispatchFirstFrames() {
  // Components activated during this pass get their call in the same pass.
  for (std::size_t i = 0; i < firstFrame_.size(); ++i) {
    Component* c = firstFrame_[i];
    if (!c) continue;
    // The slot is released before the checks, so a component hidden before its turn can be queued
    // again when it is next activated.
    firstFrame_[i] = nullptr;
    c->firstFrameSlot_ = -1;
    if (c->firstFrameDone_ || !c->active_ || c->object_->dying_) continue;
    c->firstFrameDone_ = true;
    c->OnFirstFrame();
  }
  firstFrame_.clear();
}

void Engine::Dispatch(int list, void (Component::*call)()) {
  auto& l = lists_[list];
  const std::size_t n = l.size();  // components registered during the pass wait a frame
  for (std::size_t i = 0; i < n; ++i) {
    // Read by index on each turn because a call may append to the vector and move its storage.
    // Null is a hole left by Unregister.
    Component* c = l[i];
    if (!c || c->object_->dying_) continue;
    // Not before its first-frame call: it was activated during this frame.
    if (!c->firstFrameDone_) continue;
    (c->*call)();
  }
}

// Expects a single Calls bit, not a mask; whatever is not one of the first three selects the draw
// list. Holes are not counted.
std::size_t Engine::activeCount(unsigned calls) const {
  int list = calls == Component::kFrame        ? 0
             : calls == Component::kPhysics    ? 1
             : calls == Component::kAfterFrame ? 2
                                               : 3;
  std::size_t n = 0;
  for (auto* c : lists_[list]) n += c != nullptr;
  return n;
}

// Closes the holes while keeping the order: [A, null, B] becomes [A, B] and B's slot goes from 2
// to 1. Slots must be rewritten along with the move because Unregister indexes by them. This must
// not run inside a Dispatch pass, where shifted entries would be skipped.
void Engine::CompactLists() {
  for (int l = 0; l < 4; ++l) {
    if (!listHoles_[l]) continue;
    auto& v = lists_[l];
    std::size_t w = 0;
    for (std::size_t r = 0; r < v.size(); ++r) {
      if (!v[r]) continue;
      v[r]->slot_[l] = static_cast<int>(w);
      v[w++] = v[r];
    }
    v.resize(w);
    listHoles_[l] = false;
  }
}

void Engine::EndOfFrame() {
  // Delayed destructions whose time has come.
  if (!delayedDestroys_.empty()) {
    // Walks a copy while entries not yet due go back into the emptied list. Destroy only detaches
    // and queues here, so an object that is listed twice can still be read at its second entry.
    auto due = delayedDestroys_;
    delayedDestroys_.clear();
    for (auto& d : due) {
      if (time_.time() + 1e-6 >= d.at)
        Destroy(d.object);
      else
        delayedDestroys_.push_back(d);
    }
  }
  // Destruction may queue further destruction (components destroying objects on the way out).
  while (!dying_.empty()) {
    // Moved out first because callbacks in DestroyNow may push onto dying_ while this batch is
    // being walked.
    auto batch = std::move(dying_);
    dying_.clear();
    for (auto& o : batch) DestroyNow(std::move(o));
  }
  // Whatever gets queued during the scene manager's turn is destroyed by the second loop, still
  // within this frame.
  if (!shuttingDown_) scenes_->EndOfFrame();
  while (!dying_.empty()) {
    auto batch = std::move(dying_);
    dying_.clear();
    for (auto& o : batch) DestroyNow(std::move(o));
  }
  CompactLists();
}

// ---------------------------------------------------------------- components

void Engine::ComponentStateChanged(Component& c) {
  bool want = c.enabled_ && c.object_->activeInHierarchy_ && !c.destroyed_;
  // Creation depends on the object being shown, not on the enabled flag, so a disabled component
  // on a shown object still gets OnCreated.
  if (c.object_->activeInHierarchy_ && !c.created_ && !c.destroyed_) {
    c.created_ = true;
    c.OnCreated();
    // Computed again because OnCreated may have disabled the component or hidden its object.
    want = c.enabled_ && c.object_->activeInHierarchy_ && !c.destroyed_;
  }
  if (want && !c.active_) {
    // State and lists are updated before the callback, so a SetEnabled call from inside
    // OnActivated finds them consistent.
    c.active_ = true;
    Register(c);
    // The slot test prevents a second queue entry when a component is switched off and on before
    // its first frame.
    if (!c.firstFrameDone_ && c.firstFrameSlot_ < 0) {
      c.firstFrameSlot_ = static_cast<int>(firstFrame_.size());
      firstFrame_.push_back(&c);
    }
    c.OnActivated();
  } else if (!want && c.active_) {
    c.active_ = false;
    Unregister(c);
    c.OnDeactivated();
  }
}

void Engine::Register(Component& c) {
  // The position of a bit here is its list number, and it must match the numbers that Step and
  // activeCount use.
  static constexpr unsigned bits[4] = {Component::kFrame, Component::kPhysics,
                                       Component::kAfterFrame, Component::kDraw};
  for (int l = 0; l < 4; ++l) {
    if (!(c.calls_ & bits[l]) || c.slot_[l] >= 0) continue;
    c.slot_[l] = static_cast<int>(lists_[l].size());
    lists_[l].push_back(&c);
  }
}

void Engine::Unregister(Component& c) {
  for (int l = 0; l < 4; ++l) {
    if (c.slot_[l] < 0) continue;
    // Nulling instead of erasing keeps the slots of other components and the index of a running
    // Dispatch correct.
    lists_[l][static_cast<size_t>(c.slot_[l])] = nullptr;
    c.slot_[l] = -1;
    listHoles_[l] = true;
  }
}

// ---------------------------------------------------------------- objects

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
  auto obj = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *obj;
  if (parent)
    parent->AdoptChild(std::move(obj));
  else
    AttachRoot(EnsureActiveScene(), std::move(obj));
  return ref;
}

Scene& Engine::EnsureActiveScene() {
  if (!active_) {
    Scene& s = AddScene("Untitled", -1);
    // Set before anything is attached, so that AttachRoot activates new roots at once.
    s.loaded_ = true;
    active_ = &s;
  }
  return *active_;
}

void Engine::AttachRoot(Scene& scene, std::unique_ptr<SceneObject> object) {
  object->parent_ = nullptr;
  object->scene_ = &scene;
  // Kept because ownership moves into the scene on the next line, while the activation below still
  // needs the object.
  SceneObject* raw = object.get();
  scene.roots_.push_back(std::move(object));
  raw->HierarchyChanged();
  raw->UpdateActive(scene.loaded_);
}

// Takes the object out of its parent's children or its scene's roots and passes ownership to the
// caller. The result is null when neither list holds it, as with the root of a template.
std::unique_ptr<SceneObject> Engine::Detach(SceneObject& o) {
  std::vector<std::unique_ptr<SceneObject>>* owner = nullptr;
  if (o.parent_)
    owner = &o.parent_->children_;
  else if (o.scene_)
    owner = &o.scene_->roots_;
  if (!owner) return nullptr;
  auto it = std::find_if(owner->begin(), owner->end(), [&](auto& p) { return p.get() == &o; });
  if (it == owner->end()) return nullptr;
  std::unique_ptr<SceneObject> self = std::move(*it);
  owner->erase(it);
  o.parent_ = nullptr;
  o.scene_ = nullptr;
  return self;
}

void Engine::Destroy(SceneObject* object, float delay) {
  // Null and objects already being destroyed are ignored, so repeated requests have no further
  // effect.
  if (!object || object->dying_) return;
  if (delay > 0) {
    // Until the time comes the object stays in the hierarchy and keeps running; EndOfFrame makes
    // the real call.
    delayedDestroys_.push_back({object, time_.time() + delay});
    return;
  }
  if (!object->parent_ && !object->scene_) return;  // a template's dormant object
  std::unique_ptr<SceneObject> self = Detach(*object);
  if (!self) return;
  // Marked at once so Dispatch passes over it for the rest of the frame; callbacks and the release
  // of memory wait for EndOfFrame.
  self->MarkDying();
  dying_.push_back(std::move(self));
}

void Engine::ForgetDelayedDestroys(SceneObject& o) {
  if (delayedDestroys_.empty()) return;
  // Without this, a pending entry would keep pointing at freed memory and EndOfFrame would later
  // read it.
  std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) { return d.object == &o; });
}

void Engine::DestroyNow(std::unique_ptr<SceneObject> root) {
  // Deactivation calls for the whole tree, then destruction calls, then the memory.
  root->MarkDying();
  root->UpdateActive(false);
  std::vector<SceneObject*> order;
  // The stack puts parents before their children and later siblings before earlier ones: a root
  // with children A and B is visited as root, B, A.
  std::vector<SceneObject*> stack{root.get()};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    for (auto& c : o->children_) stack.push_back(c.get());
  }
  for (SceneObject* o : order) {
    ForgetDelayedDestroys(*o);
    for (auto& c : o->components_) {
      if (c->active_) {
        c->active_ = false;
        Unregister(*c);
        c->OnDeactivated();
      }
      // The entry is cleared only if it still holds this component, because the queue may have
      // been emptied and refilled since the slot was given.
      if (c->firstFrameSlot_ >= 0 &&
          static_cast<std::size_t>(c->firstFrameSlot_) < firstFrame_.size() &&
          firstFrame_[static_cast<size_t>(c->firstFrameSlot_)] == c.get())
        firstFrame_[static_cast<size_t>(c->firstFrameSlot_)] = nullptr;
      c->firstFrameSlot_ = -1;
      // Set before OnDestroyed so that a state change made there cannot activate the component
      // again.
      c->destroyed_ = true;
      tasks_.StopAllOf(c.get());
      // Paired with OnCreated: a component whose object was not shown gets neither call.
      if (c->created_) c->OnDestroyed();
    }
  }
  // Freed last, so callbacks could still reach the other objects of the tree.
  root.reset();
}

void Engine::KeepAcrossScenes(SceneObject& object) {
  // The whole tree moves, since a scene holds roots. The object is relinked without AttachRoot, so
  // the move itself triggers no activation.
  SceneObject* r = object.root();
  if (r->scene_ == kept_.get() || r->dying_) return;
  std::unique_ptr<SceneObject> self = Detach(*r);
  if (!self) return;
  self->scene_ = kept_.get();
  kept_->roots_.push_back(std::move(self));
}

SceneObject* Engine::Find(std::string_view path) const {
  auto search = [&](const Scene& s) -> SceneObject* {
    // A name with a slash is resolved as a path within each scene, and a hidden result counts as
    // not found there. A plain name is searched depth first.
    if (path.find('/') != std::string_view::npos) {
      SceneObject* o = s.Find(path);
      return o && o->IsShown() ? o : nullptr;
    }
    std::vector<const SceneObject*> stack;
    // Pushed in reverse so that the first root is popped first; children are treated the same way
    // below, which gives hierarchy order.
    for (auto it = s.roots().rbegin(); it != s.roots().rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
      const SceneObject* o = stack.back();
      stack.pop_back();
      if (!o->IsShown()) continue;  // hidden subtrees hold no shown objects
      if (o->name() == path) return const_cast<SceneObject*>(o);
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
        stack.push_back(it->get());
    }
    return nullptr;
  };
  for (auto& s : scenes_list_)
    if (auto* o = search(*s)) return o;
  return search(*kept_);
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  auto scan = [&](const Scene& s) {
    std::vector<SceneObject*> stack;
    for (auto it = s.roots().rbegin(); it != s.roots().rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      if (!o->IsShown()) continue;
      if (o->tag() == tag) out.push_back(o);
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
        stack.push_back(it->get());
    }
  };
  // Scenes are scanned in list order with the kept scene last, the order in which Find searches
  // too.
  for (auto& s : scenes_list_) scan(*s);
  scan(*kept_);
  return out;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
  auto all = FindAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

// ---------------------------------------------------------------- copies

namespace {
class MapRemapper : public Remapper {
 public:
  std::unordered_map<const SceneObject*, SceneObject*> objects;
  std::unordered_map<const Component*, Component*> components;
  SceneObject* Map(SceneObject* o) const override {
    auto it = objects.find(o);
    // A pointer to something outside the copied tree comes back unchanged, and so does null; only
    // references within the tree move to the copies.
    return it == objects.end() ? o : it->second;
  }
  Component* Map(Component* c) const override {
    auto it = components.find(c);
    return it == components.end() ? c : it->second;
  }
};
}  // namespace

// Works in two passes: the first builds the tree and records which copy belongs to which original,
// the second redirects fields. They cannot be merged, because a field may point to an object that
// is copied later.
std::unique_ptr<SceneObject> Engine::CloneDetached(const SceneObject& source) {
  MapRemapper map;
  struct Item {
    const SceneObject* from;
    SceneObject* to;
  };
  std::vector<Item> items;
  auto root = std::make_unique<SceneObject>(*this, source.name_);
  std::vector<Item> stack{{&source, root.get()}};
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    items.push_back(it);
    const SceneObject& s = *it.from;
    SceneObject& d = *it.to;
    map.objects[&s] = &d;
    d.tag_ = s.tag_;
    d.shownSelf_ = s.shownSelf_;
    d.transform_.SetLocalPosition(s.transform_.localPosition());
    d.transform_.SetLocalRotation(s.transform_.localRotation());
    d.transform_.SetLocalScale(s.transform_.localScale());
    for (auto& c : s.components_) {
      const TypeDesc* td = types_->Of(*c);
      if (!td || !td->cloneComponent) {
        log_.Error("copy of \"" + source.name_ + "\": a component of \"" + s.name_ +
                   "\" cannot be copied");
        continue;
      }
      auto copy = td->cloneComponent(*c);
      // Component's copy constructor leaves the owner and call mask at their defaults, so both are
      // filled in here; without the mask, Register would add the copy to no list.
      copy->object_ = &d;
      copy->calls_ = c->calls_;
      map.components[c.get()] = copy.get();
      d.components_.push_back(std::move(copy));
    }
    d.children_.reserve(s.children_.size());
    // Children are appended here in source order, so siblings keep their order even though the
    // stack visits them backwards.
    for (auto& c : s.children_) {
      auto child = std::make_unique<SceneObject>(*this, c->name_);
      child->parent_ = &d;
      SceneObject* raw = child.get();
      d.children_.push_back(std::move(child));
      stack.push_back({c.get(), raw});
    }
  }
  for (auto& it : items)
    for (auto& c : it.to->components_) {
      // Not null, because only components with a description were copied above.
      const TypeDesc* td = types_->Of(*c);
      RemapFields(td->fields, td->self(c.get()), map);
    }
  return root;
}

SceneObject* Engine::Copy(const SceneObject& source, SceneObject* parent) {
  auto copy = CloneDetached(source);
  SceneObject* raw = copy.get();
  if (parent) {
    parent->AdoptChild(std::move(copy));
  } else {
    AttachRoot(EnsureActiveScene(), std::move(copy));
  }
  return raw;
}

SceneObject* Engine::Copy(const SceneObject& source, Vec3 position, Quat rotation,
                          SceneObject* parent) {
  // Placed before it becomes live, so its creation calls see the final pose.
  auto copy = CloneDetached(source);
  SceneObject* raw = copy.get();
  if (parent) {
    // The parent link is lent so that the world pose is worked out relative to the new parent,
    // then removed before AdoptChild does the real attachment.
    copy->parent_ = parent;
    raw->transform_.SetPosition(position);
    raw->transform_.SetRotation(rotation);
    copy->parent_ = nullptr;
    parent->AdoptChild(std::move(copy));
  } else {
    // A root has no parent, so its local pose is its world pose.
    raw->transform_.SetLocalPosition(position);
    raw->transform_.SetLocalRotation(rotation);
    AttachRoot(EnsureActiveScene(), std::move(copy));
  }
  return raw;
}

SceneObject* Engine::Copy(const Template& source, SceneObject* parent) {
  return Copy(source.root(), parent);
}

SceneObject* Engine::Copy(const Template& source, Vec3 position, Quat rotation,
                          SceneObject* parent) {
  return Copy(source.root(), position, rotation, parent);
}

// ---------------------------------------------------------------- scenes

Scene& Engine::AddScene(std::string name, int buildIndex) {
  scenes_list_.push_back(std::make_unique<Scene>(*this, std::move(name), buildIndex));
  return *scenes_list_.back();
}

void Engine::ActivateScene(Scene& scene, bool makeActive) {
  if (makeActive) active_ = &scene;
  scene.loaded_ = true;
  // A root may leave the scene during its own creation calls (kept across scenes, or a second
  // singleton destroying itself), so walk a snapshot rather than the live list.
  std::vector<SceneObject*> roots;
  roots.reserve(scene.roots_.size());
  for (auto& r : scene.roots_) roots.push_back(r.get());
  for (SceneObject* r : roots) {
    // A root destroyed by an earlier one's callbacks can still be read, since dying_ owns it until
    // the end of the frame.
    if (r->dying_) continue;
    Scene* home = r->scene();
    // A root that moved to the kept scene reports that scene, which is loaded, and is still
    // activated; one without a scene is not.
    r->UpdateActive(home && home->loaded_);
  }
}

void Engine::UnloadSceneNow(Scene& scene) {
  // Cleared first, so a root attached to this scene by a callback stays inactive; the loop then
  // removes it as well.
  scene.loaded_ = false;
  while (!scene.roots_.empty()) {
    // Taken out of the list before its callbacks run, because they may change roots_.
    std::unique_ptr<SceneObject> r = std::move(scene.roots_.back());
    scene.roots_.pop_back();
    r->parent_ = nullptr;
    r->scene_ = nullptr;
    DestroyNow(std::move(r));
  }
  // The kept scene is emptied but stays in place, as it is not part of scenes_list_.
  if (&scene == kept_.get()) return;
  if (active_ == &scene) active_ = nullptr;
  auto it = std::find_if(scenes_list_.begin(), scenes_list_.end(),
                         [&](auto& s) { return s.get() == &scene; });
  // This frees the scene, so the reference must not be used from here on.
  if (it != scenes_list_.end()) scenes_list_.erase(it);
  // With no scene left active_ stays null, and EnsureActiveScene makes a new one on demand.
  if (!active_ && !scenes_list_.empty()) active_ = scenes_list_.front().get();
}

}  // namespace vx
