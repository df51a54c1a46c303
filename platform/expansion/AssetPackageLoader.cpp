/*
 * Opens package files in two steps: OpenCached only queues a request, and BeginFrame later runs
 * Open on it, stores the error, marks it done and logs the outcome. The queue shares ownership of
 * the request, so the package is still opened if the caller lets go of it. Open looks at no more
 * of the archive than its first four bytes.
 */
#include "platform/expansion/AssetPackageLoader.h"

#include <array>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"

namespace vx {

AssetPackageLoader& AssetPackageLoader::Of(Engine& engine) {
  if (auto* l = engine.system<AssetPackageLoader>()) return *l;
  return engine.AddSystem<AssetPackageLoader>();
}

std::shared_ptr<AssetPackageRequest> AssetPackageLoader::OpenCached(std::string url, int version) {
  ++requestCount_;
  auto r = std::make_shared<AssetPackageRequest>();
  r->url_ = std::move(url);
  r->version_ = version;
  pending_.push_back(r);
  return r;
}

void AssetPackageLoader::BeginFrame(Engine& engine) {
  // The queue is emptied first, so a request made from here on waits for the next frame.
  auto due = std::move(pending_);
  pending_.clear();
  for (auto& r : due) {
    r->error_ = Open(r->url_);
    r->done_ = true;
    if (!r->error_.empty())
      engine.log().Error("asset package " + r->url_ + ": " + r->error_);
    else
      engine.log().Info("asset package " + r->url_ + " opened");
  }
}

std::string AssetPackageLoader::Open(const std::string& url) {
  constexpr std::string_view kScheme = "file://";
  if (!url.starts_with(kScheme)) return "only file:// addresses can be opened";
  const std::filesystem::path path = url.substr(kScheme.size());
  if (path.empty() || !path.is_absolute()) return "the address names no absolute file path";
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return "the file does not exist";
  if (!std::filesystem::is_regular_file(path, ec)) return "not a file";
  std::ifstream in(path, std::ios::binary);
  if (!in) return "the file cannot be read";
  std::array<char, 4> head{};
  in.read(head.data(), head.size());
  if (in.gcount() < static_cast<std::streamsize>(head.size()))
    return "the file is too short to be an asset package";
  // Local file header, or the end record of an empty archive.
  const bool zip = head[0] == 'P' && head[1] == 'K' &&
                   ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
  if (!zip) return "the file is not an asset package (no zip signature)";
  // Normalising makes "/a/../x.obb" and "/x.obb" one package, and IsOpen has to be asked with this
  // form. The path is recorded only after every check, so a failed address can be tried again.
  const std::string key = path.lexically_normal().string();
  if (open_.contains(key)) return "the asset package is already open";
  open_.insert(key);
  return {};
}

}  // namespace vx
