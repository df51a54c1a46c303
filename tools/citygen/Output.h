#pragma once
// Everything the generator makes, held in memory until the end: then either written into the
// content folder (changed files only, stale files in the generator's own folders removed) or
// compared with what is checked in, so a test can tell whether the content is up to date.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/citygen/Json.h"

namespace citygen {

class Output {
 public:
  explicit Output(std::filesystem::path contentDir) : root_(std::move(contentDir)) {}

  // `rel` is relative to the content folder ("Scenes/City.json").
  void Add(const std::string& rel, std::vector<std::uint8_t> bytes);
  void Add(const std::string& rel, const std::string& text);
  // Every file under `rel` (a folder) that this run does not make is stale.
  void Own(const std::string& rel) { owned_.push_back(rel); }

  // Writes what differs, removes what is stale; the number of files changed.
  int Write() const;
  // The differences between this run and the checked-in files, one line each.
  std::vector<std::string> Differences() const;
  std::size_t fileCount() const { return files_.size(); }
  std::uintmax_t byteCount() const;

 private:
  std::vector<std::filesystem::path> Stale() const;

  std::filesystem::path root_;
  std::map<std::string, std::vector<std::uint8_t>> files_;
  std::vector<std::string> owned_;
};

}  // namespace citygen
