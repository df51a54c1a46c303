#pragma once
// The engine of one run: scenes and their objects, the frame loop and its dispatch, time, timed
// tasks, content and resources, the log and the services the front end and the game share.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tasks/TaskScheduler.h"

namespace vx {

class TypeRegistry;
class Resources;
class SceneManager;
class Template;

struct EngineOptions {
  std::filesystem::path contentDir;  // holds Resources/ and Scenes/
  std::filesystem::path dataDir;     // the persistent data folder
  std::FILE* logEcho = nullptr;      // where log lines are echoed besides the capture
  // Headless runs wait for the loader thread at the next frame, so a scene load takes the
  // same frames on every run; a window never waits.
  bool waitForLoader = true;
  // Real time since launch from the wall clock (a window) instead of the sum of frame deltas.
  bool wallClock = false;
};

class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One frame: input, scene loading, fixed steps, first-frame calls, per-frame calls, timed
  // tasks, after-frame calls, then deferred destruction and pending scene switches.
  void Step(float unscaledDelta);
  // Runs frames of `delta` until `seconds` of unscaled time have passed.
  void Run(float seconds, float delta);

  Log& log() { return log_; }
  const Time& time() const { return time_; }
  void SetTimeScale(float scale) { time_.SetTimeScale(scale); }
  void SetFixedStep(float step) { time_.SetFixedStep(step); }
  TaskScheduler& tasks() { return tasks_; }
  TypeRegistry& types() { return *types_; }
  Resources& resources() { return *resources_; }
  SceneManager& scenes() { return *scenes_; }
  const EngineOptions& options() const { return options_; }
  const std::filesystem::path& dataFolder() const { return options_.dataDir; }

  // --- objects ---
  // A new, shown object at the root of the active scene, or under `parent`.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Deferred to the end of the frame (or `delay` seconds of scaled time later). At once the
  // object leaves its parent and every lookup; its components get their deactivation and
  // destruction calls when it is really destroyed.
  void Destroy(SceneObject* object, float delay = 0);
  // Moves the object's root into the scene that survives scene changes.
  void KeepAcrossScenes(SceneObject& object);

  // A shown object by name (or a path "Root/Child/...") in any loaded scene.
  SceneObject* Find(std::string_view nameOrPath) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindComponent() const;  // first active component of the type in any loaded scene
  template <class T>
  std::vector<T*> FindComponents(bool includeHidden = false) const;

  // Deep copy of an object tree (a scene object or a template's root). References inside the
  // tree point into the copy; materials, meshes and other assets stay shared.
  SceneObject* Copy(const SceneObject& source, SceneObject* parent = nullptr);
  SceneObject* Copy(const SceneObject& source, Vec3 position, Quat rotation,
                    SceneObject* parent = nullptr);
  SceneObject* Copy(const Template& source, SceneObject* parent = nullptr);
  // A copy that belongs to no scene yet (content building).
  std::unique_ptr<SceneObject> CloneDetached(const SceneObject& source);
  SceneObject* Copy(const Template& source, Vec3 position, Quat rotation,
                    SceneObject* parent = nullptr);

  // --- scenes (used by SceneManager) ---
  Scene& keptScene() { return *kept_; }
  Scene* activeScene() const { return active_; }
  const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return scenes_list_; }
  Scene& AddScene(std::string name, int buildIndex);
  Scene& EnsureActiveScene();
  // Makes a built scene live: its shown objects get their creation and activation calls.
  void ActivateScene(Scene& scene, bool makeActive);
  // Destroys every object of the scene now and forgets it.
  void UnloadSceneNow(Scene& scene);
  void AttachRoot(Scene& scene, std::unique_ptr<SceneObject> object);

  // --- systems ---
  template <class T>
  T* system() const {
    auto it = systems_index_.find(std::type_index(typeid(T)));
    return it == systems_index_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    systems_index_[std::type_index(typeid(T))] = &ref;
    systems_.push_back(std::move(s));
    return ref;
  }

  // --- dispatch, for the front end and the physics ---
  template <class Fn>
  void ForEachActive(unsigned calls, Fn&& fn);
  std::size_t activeCount(unsigned calls) const;

 private:
  friend class SceneObject;
  friend class Component;
  void ComponentStateChanged(Component& c);
  void Register(Component& c);
  void Unregister(Component& c);
  void DispatchFirstFrames();
  void Dispatch(int list, void (Component::*call)());
  void CompactLists();
  void DestroyNow(std::unique_ptr<SceneObject> object);
  void ForgetDelayedDestroys(SceneObject& object);
  void EndOfFrame();
  std::unique_ptr<SceneObject> Detach(SceneObject& object);

  EngineOptions options_;
  Log log_;
  Time time_;
  TaskScheduler tasks_;
  std::unique_ptr<TypeRegistry> types_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, EngineSystem*> systems_index_;

  std::unique_ptr<Scene> kept_;
  std::vector<std::unique_ptr<Scene>> scenes_list_;
  Scene* active_ = nullptr;

  std::vector<Component*> lists_[4];
  bool listHoles_[4] = {};
  std::vector<Component*> firstFrame_;
  std::vector<std::unique_ptr<SceneObject>> dying_;
  struct DelayedDestroy {
    SceneObject* object;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  double physicsDebt_ = 0;
  bool shuttingDown_ = false;
};

template <class Fn>
void Engine::ForEachActive(unsigned calls, Fn&& fn) {
  int list = calls == Component::kFrame        ? 0
             : calls == Component::kPhysics    ? 1
             : calls == Component::kAfterFrame ? 2
                                               : 3;
  auto& l = lists_[list];
  for (std::size_t i = 0; i < l.size(); ++i)
    if (Component* c = l[i]; c && !c->object().dying()) fn(*c);
}

template <class T>
T* Engine::FindComponent() const {
  auto all = FindComponents<T>(false);
  return all.empty() ? nullptr : all.front();
}

template <class T>
std::vector<T*> Engine::FindComponents(bool includeHidden) const {
  std::vector<T*> out;
  auto scan = [&](const Scene& s) {
    for (auto& r : s.roots()) r->GetAllInChildren<T>(out, includeHidden);
  };
  for (auto& s : scenes_list_) scan(*s);
  scan(*kept_);
  if (!includeHidden) std::erase_if(out, [](T* t) { return !t->IsActive(); });
  return out;
}

}  // namespace vx
