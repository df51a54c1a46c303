/*
 * Finds assets by path below the content folder's Resources directory, loads them and keeps them,
 * so later requests for a path get the same object. Load tries the cache, then a .json file, then
 * the registered file extensions. LoadJson goes by the file's "type": a template is built as an
 * object tree, a registered JSON loader comes next, and otherwise the type registry makes the
 * asset and ReadFields fills it. Filling fields may call Load again for the assets they name, and
 * loading_ stops such a chain from coming back to its start.
 */
#include "engine/content/Resources.h"

#include <algorithm>

#include "engine/content/ContentBuilder.h"
#include "engine/content/JsonText.h"
#include "engine/content/ObjectDesc.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"

namespace vx {
namespace fs = std::filesystem;

Resources::Resources(Engine& engine)
    : engine_(engine), root_(engine.options().contentDir / "Resources") {}

void Resources::AddJsonLoader(std::string type, JsonLoader loader) {
  jsonLoaders_[std::move(type)] = std::move(loader);
}

void Resources::AddFileLoader(std::string extension, FileLoader loader) {
  fileLoaders_[std::move(extension)] = std::move(loader);
}

// Registers an asset that needs no file; it must not be null, and it replaces an entry already at
// path.
void Resources::Put(std::string path, std::shared_ptr<Asset> asset) {
  asset->SetResourcePath(path);
  cache_[std::move(path)] = std::move(asset);
}

bool Resources::Exists(std::string_view path) const {
  std::string p(path);
  if (cache_.count(p)) return true;
  if (fs::exists(root_ / (p + ".json"))) return true;
  for (const auto& [ext, _] : fileLoaders_)
    if (fs::exists(root_ / (p + ext))) return true;
  return false;
}

std::shared_ptr<Asset> Resources::Load(std::string_view pathView) {
  std::string path(pathView);
  while (!path.empty() && path.back() == '/') path.pop_back();
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  if (path.empty() || path.find("..") != std::string::npos) {
    engine_.log().Error("resource \"" + path + "\" is not a valid resource path");
    return nullptr;
  }
  // An asset enters the cache only once loaded, so a cycle (a names b, b names a) would otherwise
  // recurse without end.
  if (loading_.count(path)) {
    engine_.log().Error("resource \"" + path + "\" refers to itself");
    return nullptr;
  }
  loading_.insert(path);
  std::shared_ptr<Asset> asset;
  fs::path json = root_ / (path + ".json");
  // Tells a file that failed to load from one that does not exist, so "not found" is logged only
  // for the latter.
  bool found = false;
  if (fs::exists(json)) {
    found = true;
    asset = LoadJson(json, path);
  } else {
    for (const auto& [ext, loader] : fileLoaders_) {
      fs::path file = root_ / (path + ext);
      if (!fs::exists(file)) {
        // The path may already carry its extension.
        file = root_ / path;
        // For "ui/a.png" the test above looked for ui/a.png.png; here ui/a.png itself is accepted
        // if its extension is the loader's.
        if (file.extension() != ext || !fs::exists(file)) continue;
      }
      found = true;
      BindContext ctx(engine_, file.string(), nullptr);
      asset = loader(file, ctx);
      break;
    }
  }
  loading_.erase(path);
  if (!found) engine_.log().Error("resource \"" + path + "\" not found");
  // Failures are not cached, so the next request tries again.
  if (!asset) return nullptr;
  asset->SetResourcePath(path);
  cache_[path] = asset;
  return asset;
}

std::shared_ptr<Asset> Resources::LoadJson(const fs::path& file, const std::string& /*path*/) {
  Json j;
  std::string why;
  if (!ReadJsonFile(file, kMaxContentJsonBytes, j, why)) {
    engine_.log().Error(file.string() + " " + why);
    return nullptr;
  }
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
    engine_.log().Error(file.string() + ": not a JSON object with a \"type\"");
    return nullptr;
  }
  std::string type = j["type"].get<std::string>();
  BindContext ctx(engine_, file.string(), nullptr);
  ctx.SetPlace(type);
  if (type == "Template") {
    if (!j.contains("root")) {
      ctx.Error("a template needs a \"root\" object");
      return nullptr;
    }
    ObjectDesc root;
    std::vector<std::string> problems;
    std::size_t count = 0;
    ParseObject(j["root"], root, problems, count);
    for (const auto& p : problems) engine_.log().Error(file.string() + ": " + p);
    std::vector<ObjectDesc> roots;
    // The builder holds pointers to these descriptions, so they must stay in place until BuildAll
    // returns.
    roots.push_back(std::move(root));
    ContentBuilder builder(engine_, file.string());
    auto built = builder.BuildAll(roots);
    if (built.empty()) return nullptr;
    return std::make_shared<Template>(std::move(built.front()));
  }
  if (auto it = jsonLoaders_.find(type); it != jsonLoaders_.end()) return it->second(j, ctx);
  const TypeDesc* td = engine_.types().Find(type);
  if (!td || !td->isAsset) {
    ctx.Error("unknown asset type \"" + type + "\"");
    return nullptr;
  }
  std::shared_ptr<Asset> asset = td->makeAsset();
  Json fields = j;
  fields.erase("type");
  // The result is not used: a bad field is logged, and the asset is still returned with the other
  // fields filled in.
  ReadFields(td->fields, td->self(asset.get()), fields, ctx);
  return asset;
}

std::vector<std::string> Resources::ListFolder(std::string_view folder) const {
  std::vector<std::string> out;
  fs::path dir = root_ / std::string(folder);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec || !it->is_regular_file()) continue;
    fs::path rel = fs::relative(it->path(), root_, ec);
    std::string ext = rel.extension().string();
    if (ext != ".json" && !fileLoaders_.count(ext)) continue;
    // Without the extension and with forward slashes the names can go straight to Load:
    // ui/icons/a.png becomes "ui/icons/a".
    out.push_back(rel.replace_extension().generic_string());
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

void Resources::WrongType(std::string_view path, const std::type_info& expected) {
  auto a = cache_.find(std::string(path));
  // typeid on the dereferenced asset gives its actual class rather than Asset.
  std::string actual = a != cache_.end() && a->second
                           ? engine_.types().NameOf(std::type_index(typeid(*a->second)))
                           : "something else";
  engine_.log().Error("resource \"" + std::string(path) + "\" is a " + actual + ", not a " +
                      engine_.types().NameOf(std::type_index(expected)));
}

}  // namespace vx
