#pragma once
// The expansion-file downloader: where the platform keeps a split build's expansion file, whether
// it is there, and the platform's own download screen. Android's convention for the file is
//   <shared storage>/Android/obb/<package name>/main.<version code>.<package name>.obb
// Here the shared storage is a folder named by the settings, so any machine can play a phone
// with or without storage, with or without the file, or with the file arriving later.
//
// One downloader per engine, made on first use from the data folder's settings; a test adds its
// own before the boot runs:  engine.AddSystem<ExpansionDownloader>(settings);
#include <optional>
#include <string>

#include "engine/core/EngineSystem.h"
#include "platform/expansion/ExpansionSettings.h"

namespace vx {

class Engine;

class ExpansionDownloader : public EngineSystem {
 public:
  explicit ExpansionDownloader(ExpansionSettings settings) : settings_(std::move(settings)) {}

  // The engine's downloader, made from <data folder>/settings.json when it has none yet.
  static ExpansionDownloader& Of(Engine& engine);

  // False on every desktop unless the settings play a phone.
  bool IsRunningOnAndroid() const { return settings_.android; }
  // The expansion folder under the shared storage; empty when the storage is not mounted.
  std::optional<std::string> ExpansionFolder();
  // The full path of the main expansion file inside `folder` when that file exists; empty when
  // it does not or when `folder` is empty.
  std::optional<std::string> MainExpansionFile(const std::optional<std::string>& folder);
  // Opens the platform's download screen. The download runs outside the game, which only polls
  // for the finished file.
  void StartExpansionDownload();

  std::string MainFileName() const;
  const ExpansionSettings& settings() const { return settings_; }
  void SetSettings(ExpansionSettings settings) { settings_ = std::move(settings); }

  // How often the storage was looked at, and the download screen opened.
  int storageQueries() const { return storageQueries_; }
  int downloadScreenOpens() const { return downloadScreenOpens_; }

 private:
  ExpansionSettings settings_;
  int storageQueries_ = 0;
  int downloadScreenOpens_ = 0;
};

}  // namespace vx
