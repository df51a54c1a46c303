#pragma once
// The engine's cached asset-package loader, as far as a split build needs it: it opens a package
// file by address and reports, one frame later, success or an error with its reason. A package is
// a zip archive (an expansion file is one); a package already open cannot be opened again.
//
//   auto request = AssetPackageLoader::Of(engine).OpenCached("file:///x.obb", 0);
//   co_await Until([&] { return request->isDone(); });
//   if (!request->error().empty()) ...
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace vx {

class Engine;

class AssetPackageRequest {
 public:
  bool isDone() const { return done_; }
  // Empty when the package was opened.
  const std::string& error() const { return error_; }
  const std::string& url() const { return url_; }

 private:
  friend class AssetPackageLoader;
  std::string url_;
  int version_ = 0;
  bool done_ = false;
  std::string error_;
};

class AssetPackageLoader : public EngineSystem {
 public:
  static AssetPackageLoader& Of(Engine& engine);

  // Only "file://" addresses are served: the game never fetches packages from the network.
  std::shared_ptr<AssetPackageRequest> OpenCached(std::string url, int version);

  // Finishes the requests made during the previous frame.
  void BeginFrame(Engine& engine) override;

  int requestCount() const { return requestCount_; }
  bool IsOpen(const std::string& path) const { return open_.contains(path); }

 private:
  std::string Open(const std::string& url);

  std::vector<std::shared_ptr<AssetPackageRequest>> pending_;
  std::set<std::string> open_;
  int requestCount_ = 0;
};

}  // namespace vx
