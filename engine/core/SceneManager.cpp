/*
 * Turns requests for scenes into live scenes by two routes that meet in Activate. Load and Unload
 * only queue a request, which EndOfFrame carries out in order, using LoadNow for loads. LoadAsync
 * starts a parse on another thread, and BeginFrame later builds the result in slices and activates
 * it. The engine holds the scenes themselves; this class holds the build list and the pending
 * work.
 */
#include "engine/core/SceneManager.h"

#include "engine/content/JsonText.h"
#include "engine/core/Engine.h"

namespace vx {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

// A caller may still share a SceneLoad, so dropping the list need not end its parse; the explicit
// wait does.
SceneManager::~SceneManager() {
  for (auto& a : async_)
    if (a->parse_.valid()) a->parse_.wait();
}

bool SceneManager::LoadBuildList() {
  auto file = engine_.options().contentDir / "Scenes" / "build.json";
  Json j;
  std::string why;
  if (!ReadJsonFile(file, kMaxContentJsonBytes, j, why)) {
    engine_.log().Error(file.string() + " " + why + ": no build list");
    return false;
  }
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
    engine_.log().Error(file.string() + ": no build list (\"scenes\": [...])");
    return false;
  }
  // The old list is replaced only once the file has proved usable. Entries that are not strings
  // are skipped and take no index: ["A", 5, "B"] puts B at 1.
  build_.clear();
  for (const auto& s : j["scenes"])
    if (s.is_string()) build_.push_back(s.get<std::string>());
  return true;
}

std::string SceneManager::NameOf(int index) const {
  return index >= 0 && index < buildCount() ? build_[static_cast<size_t>(index)] : std::string();
}

int SceneManager::IndexOf(std::string_view name) const {
  for (int i = 0; i < buildCount(); ++i)
    if (build_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string SceneManager::FileOf(std::string_view name) const {
  return (engine_.options().contentDir / "Scenes" / (std::string(name) + ".json")).string();
}

void SceneManager::Load(int buildIndex, LoadMode mode) {
  std::string name = NameOf(buildIndex);
  if (name.empty()) {
    engine_.log().Error("no scene at build index " + std::to_string(buildIndex));
    return;
  }
  requests_.push_back({name, buildIndex, mode, false});
}

// A name outside the build list is queued with index -1; whether its file can be loaded shows only
// at the end of the frame.
void SceneManager::Load(std::string_view name, LoadMode mode) {
  requests_.push_back({std::string(name), IndexOf(name), mode, false});
}

void SceneManager::Unload(std::string_view name) {
  requests_.push_back({std::string(name), -1, LoadMode::Additive, true});
}

Scene* SceneManager::active() const { return engine_.activeScene(); }

Scene* SceneManager::Find(std::string_view name) const {
  for (auto& s : engine_.loadedScenes())
    if (s->name() == name) return s.get();
  return nullptr;
}

// The step belongs to the engine, so a scene without a numeric fixedStep keeps the one in force,
// even if an earlier scene set it.
void SceneManager::ApplySettings(const SceneDesc& desc) {
  if (desc.settings.is_object() && desc.settings.contains("fixedStep") &&
      desc.settings["fixedStep"].is_number())
    engine_.SetFixedStep(desc.settings["fixedStep"].get<float>());
}

Scene* SceneManager::Activate(SceneDesc& desc, std::vector<std::unique_ptr<SceneObject>> roots,
                              int index, LoadMode mode) {
  for (const auto& p : desc.problems) engine_.log().Error(desc.file + ": " + p);
  // Old scenes go before the new one is added, or this loop would unload it too. It ends because
  // UnloadSceneNow takes each scene off the list.
  if (mode == LoadMode::Single) {
    // Unload every scene but the one that keeps objects across changes.
    while (!engine_.loadedScenes().empty()) engine_.UnloadSceneNow(*engine_.loadedScenes().back());
  }
  Scene& scene = engine_.AddScene(desc.name, index);
  for (auto& r : roots) engine_.AttachRoot(scene, std::move(r));
  ApplySettings(desc);
  engine_.log().Info("Scene \"" + desc.name + "\" loaded");
  engine_.ActivateScene(scene, mode == LoadMode::Single || !engine_.activeScene());
  return &scene;
}

Scene* SceneManager::LoadNow(std::string_view name, LoadMode mode) {
  SceneDesc desc = ParseSceneFile(FileOf(name), std::string(name));
  // Problems alone do not stop a load: with at least one root it goes on, and Activate logs them.
  // This check comes before Activate, so a failed load leaves the current scenes alone.
  if (desc.roots.empty() && !desc.problems.empty()) {
    for (const auto& p : desc.problems) engine_.log().Error(desc.file + ": " + p);
    engine_.log().Error("scene \"" + std::string(name) + "\" could not be loaded");
    return nullptr;
  }
  ContentBuilder builder(engine_, desc.file);
  auto roots = builder.BuildAll(desc.roots);
  return Activate(desc, std::move(roots), IndexOf(name), mode);
}

std::shared_ptr<SceneLoad> SceneManager::LoadAsync(int buildIndex, LoadMode mode) {
  std::string name = NameOf(buildIndex);
  if (name.empty()) {
    engine_.log().Error("no scene at build index " + std::to_string(buildIndex));
    auto failed = std::make_shared<SceneLoad>();
    failed->failed_ = true;
    return failed;
  }
  return LoadAsync(name, mode);
}

std::shared_ptr<SceneLoad> SceneManager::LoadAsync(std::string_view name, LoadMode mode) {
  auto op = std::make_shared<SceneLoad>();
  op->name_ = std::string(name);
  op->buildIndex_ = IndexOf(name);
  op->mode_ = mode;
  std::string file = FileOf(name);
  std::string n(name);
  // The thread gets its own copies of both strings, since the text behind `name` may be gone
  // before it runs.
  op->parse_ = std::async(std::launch::async, [file, n] { return ParseSceneFile(file, n); });
  async_.push_back(op);
  return op;
}

std::size_t SceneManager::Budget() const {
  // Counted in objects, not milliseconds, so headless runs load identically every time.
  switch (priority_) {
    case LoadPriority::Low:
      return 250;
    case LoadPriority::BelowNormal:
      return 500;
    case LoadPriority::Normal:
      return 1000;
    case LoadPriority::High:
      return 2000;
  }
  return 1000;
}

void SceneManager::BeginFrame() {
  // Loads proceed one at a time, in the order they were asked for.
  for (std::size_t i = 0; i < async_.size(); ++i) {
    // Sharing ownership here keeps the load alive after it is erased from the list.
    auto op = async_[i];
    // The future stays valid until get() takes its result, so this also tells a load still parsing
    // from one being built.
    if (op->parse_.valid()) {
      if (engine_.options().waitForLoader) op->parse_.wait();
      if (op->parse_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) break;
      op->desc_ = op->parse_.get();
      if (op->desc_.roots.empty() && !op->desc_.problems.empty()) {
        for (const auto& p : op->desc_.problems) engine_.log().Error(op->desc_.file + ": " + p);
        engine_.log().Error("scene \"" + op->name_ + "\" could not be loaded");
        op->failed_ = true;
        op->done_ = true;
        op->progress_ = 1;
        async_.erase(async_.begin() + static_cast<long>(i));
        // At index 0 this wraps around and the loop's increment brings it back to 0, so the load
        // behind a failed one gets its turn in the same frame.
        --i;
        continue;
      }
      op->builder_ = std::make_unique<ContentBuilder>(engine_, op->desc_.file);
      op->builder_->Begin(op->desc_.roots);
      op->progress_ = 0.45f;
      break;  // building starts next frame
    }
    bool built = op->builder_->Step(Budget());
    // Parsing accounts for the first 0.45 and building for the next: a half-built scene shows
    // 0.675.
    op->progress_ = 0.45f + 0.45f * op->builder_->progress();
    if (!built) break;
    op->progress_ = 0.9f;
    // A held load stays at the front of the list, so the loads behind it wait as well.
    if (!op->allowActivation_) break;
    Activate(op->desc_, op->builder_->TakeRoots(), op->buildIndex_, op->mode_);
    op->builder_.reset();
    op->progress_ = 1;
    op->done_ = true;
    async_.erase(async_.begin() + static_cast<long>(i));
    break;
  }
}

void SceneManager::EndOfFrame() {
  // The requests are taken out first, because objects that start or end during a load may call
  // Load or Unload again; those requests wait for the next call.
  auto requests = std::move(requests_);
  requests_.clear();
  for (auto& r : requests) {
    if (r.unload) {
      // Find returns the first scene of that name, so a scene loaded twice needs two unload
      // requests.
      if (Scene* s = Find(r.name))
        engine_.UnloadSceneNow(*s);
      else
        engine_.log().Error("scene \"" + r.name + "\" is not loaded");
      continue;
    }
    LoadNow(r.name, r.mode);
  }
}

}  // namespace vx
