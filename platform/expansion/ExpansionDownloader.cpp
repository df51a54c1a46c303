/*
 * Works out where the expansion file belongs under the configured storage root and whether it is
 * there. The result of ExpansionFolder, empty or not, can be handed straight to MainExpansionFile.
 * Both count as storage queries even when they find nothing.
 */
#include "platform/expansion/ExpansionDownloader.h"

#include <filesystem>

#include "engine/core/Engine.h"

namespace vx {

ExpansionDownloader& ExpansionDownloader::Of(Engine& engine) {
  if (auto* d = engine.system<ExpansionDownloader>()) return *d;
  LoadedExpansionSettings loaded = LoadExpansionSettings(engine.dataFolder());
  for (const auto& w : loaded.warnings) engine.log().Error(w);
  return engine.AddSystem<ExpansionDownloader>(std::move(loaded.settings));
}

std::optional<std::string> ExpansionDownloader::ExpansionFolder() {
  ++storageQueries_;
  std::error_code ec;
  // Only the root has to exist; the folder returned may be absent, and MainExpansionFile then
  // finds no file.
  if (settings_.storageRoot.empty() || !std::filesystem::is_directory(settings_.storageRoot, ec))
    return std::nullopt;
  return (settings_.storageRoot / "Android" / "obb" / settings_.packageName).string();
}

std::optional<std::string> ExpansionDownloader::MainExpansionFile(
    const std::optional<std::string>& folder) {
  ++storageQueries_;
  if (!folder) return std::nullopt;
  const std::filesystem::path file = std::filesystem::path(*folder) / MainFileName();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  return file.string();
}

void ExpansionDownloader::StartExpansionDownload() { ++downloadScreenOpens_; }

std::string ExpansionDownloader::MainFileName() const {
  // Version code 1 and package com.example.game give "main.1.com.example.game.obb".
  return "main." + std::to_string(settings_.versionCode) + "." + settings_.packageName + ".obb";
}

}  // namespace vx
