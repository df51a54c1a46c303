#pragma once
// Content under <content>/Resources loaded by path ("VX_Assets/VX_RimSizes", no extension).
// A missing or wrongly typed resource gives an empty result and an error line, never a crash,
// and is looked for again on the next request.
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/BindContext.h"
#include "engine/content/Json.h"

namespace vx {

class Engine;

class Resources {
 public:
  // Reads a JSON asset whose "type" is not a field-described asset type (materials, meshes...).
  using JsonLoader = std::function<std::shared_ptr<Asset>(const Json&, BindContext&)>;
  // Reads a non-JSON file (".png", ".wav").
  using FileLoader =
      std::function<std::shared_ptr<Asset>(const std::filesystem::path&, BindContext&)>;

  explicit Resources(Engine& engine);

  std::shared_ptr<Asset> Load(std::string_view path);
  template <class T>
  std::shared_ptr<T> Load(std::string_view path) {
    auto a = Load(path);
    if (!a) return nullptr;
    auto t = std::dynamic_pointer_cast<T>(a);
    if (!t) WrongType(path, typeid(T));
    return t;
  }
  // Every resource of the type in a folder and its subfolders, ordered by path. Resources of
  // other types are skipped silently.
  template <class T>
  std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& p : ListFolder(folder))
      if (auto t = std::dynamic_pointer_cast<T>(Load(p))) out.push_back(std::move(t));
    return out;
  }
  bool Exists(std::string_view path) const;

  void AddJsonLoader(std::string type, JsonLoader loader);
  void AddFileLoader(std::string extension, FileLoader loader);
  // Puts an asset made in code under a path (generated content, tests).
  void Put(std::string path, std::shared_ptr<Asset> asset);
  void Clear() { cache_.clear(); }

  const std::filesystem::path& root() const { return root_; }

 private:
  std::vector<std::string> ListFolder(std::string_view folder) const;
  std::shared_ptr<Asset> LoadJson(const std::filesystem::path& file, const std::string& path);
  void WrongType(std::string_view path, const std::type_info& expected);

  Engine& engine_;
  std::filesystem::path root_;
  std::unordered_map<std::string, std::shared_ptr<Asset>> cache_;
  std::unordered_map<std::string, JsonLoader> jsonLoaders_;
  std::unordered_map<std::string, FileLoader> fileLoaders_;
  std::set<std::string> loading_;
};

}  // namespace vx
