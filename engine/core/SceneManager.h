#pragma once
// Scenes by build index (content/Scenes/build.json) or by name (content/Scenes/<name>.json).
// Synchronous loads and unloads happen at the end of the frame that asks for them. An
// asynchronous load parses on a loader thread and builds its objects on the main thread a
// slice per frame; its progress stops at 0.9 while activation is held.
#include <array>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentBuilder.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/ObjectDesc.h"

namespace vx {

class Engine;
class Scene;

enum class LoadMode { Single, Additive };
enum class LoadPriority { Low, BelowNormal, Normal, High };

template <>
struct EnumNames<LoadMode> {
  static constexpr std::array<std::string_view, 2> names{"Single", "Additive"};
};
template <>
struct EnumNames<LoadPriority> {
  static constexpr std::array<std::string_view, 4> names{"Low", "BelowNormal", "Normal", "High"};
};

class SceneLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowActivation() const { return allowActivation_; }
  void SetAllowActivation(bool allow) { allowActivation_ = allow; }
  const std::string& sceneName() const { return name_; }
  LoadMode mode() const { return mode_; }

 private:
  friend class SceneManager;
  std::string name_;
  int buildIndex_ = -1;
  LoadMode mode_ = LoadMode::Single;
  float progress_ = 0;
  bool done_ = false;
  bool allowActivation_ = true;
  bool failed_ = false;
  std::future<SceneDesc> parse_;
  SceneDesc desc_;
  std::unique_ptr<ContentBuilder> builder_;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  // Reads content/Scenes/build.json: {"scenes": ["Boot", "Loading", ...]}.
  bool LoadBuildList();
  void SetBuildList(std::vector<std::string> names) { build_ = std::move(names); }
  int buildCount() const { return static_cast<int>(build_.size()); }
  std::string NameOf(int buildIndex) const;
  int IndexOf(std::string_view name) const;

  void Load(int buildIndex, LoadMode mode = LoadMode::Single);
  void Load(std::string_view name, LoadMode mode = LoadMode::Single);
  // Loads and activates at once, outside a frame (start-up, tests).
  Scene* LoadNow(std::string_view name, LoadMode mode = LoadMode::Single);
  std::shared_ptr<SceneLoad> LoadAsync(int buildIndex, LoadMode mode = LoadMode::Additive);
  std::shared_ptr<SceneLoad> LoadAsync(std::string_view name, LoadMode mode = LoadMode::Additive);
  // Unloads a loaded scene by name at the end of the frame.
  void Unload(std::string_view name);

  Scene* active() const;
  Scene* Find(std::string_view name) const;

  LoadPriority priority() const { return priority_; }
  void SetPriority(LoadPriority p) { priority_ = p; }

  // Engine hooks.
  void BeginFrame();
  void EndOfFrame();

 private:
  struct Request {
    std::string name;
    int buildIndex;
    LoadMode mode;
    bool unload;
  };
  Scene* Activate(SceneDesc& desc, std::vector<std::unique_ptr<SceneObject>> roots, int index,
                  LoadMode mode);
  std::string FileOf(std::string_view name) const;
  void ApplySettings(const SceneDesc& desc);
  std::size_t Budget() const;

  Engine& engine_;
  std::vector<std::string> build_;
  std::vector<Request> requests_;
  std::vector<std::shared_ptr<SceneLoad>> async_;
  LoadPriority priority_ = LoadPriority::Normal;
};

}  // namespace vx
