#pragma once
// What many test fixtures need: a scratch folder of their own, the save file as the project's
// own reader sees it, and the error lines of a run's log.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "platform/nrbf/Decoder.h"

namespace vx::test {

// A fresh, empty folder under the system's temporary folder, made by mkdtemp: tests may run side
// by side, and none inherits the folder of an earlier run that was killed before it could clean
// up (a name made from the process id would be met again: ids come round within one suite).
inline std::filesystem::path FreshTempDir(std::string_view prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp " + pattern + " failed");
  return pattern;
}

// A FreshTempDir removed with the object.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view prefix) : path_(FreshTempDir(prefix)) {}
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Decodes a save file; a file that does not decode fails the test and gives the starting record.
inline nrbf::BankRecord ReadSaveFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  auto r = nrbf::Decode(bytes);
  EXPECT_TRUE(r.ok()) << file << ": " << (r.ok() ? "" : r.error().message);
  return r.ok() ? r.record() : nrbf::BankRecord{};
}

inline std::vector<std::string> ErrorLines(const Log& log) {
  std::vector<std::string> out;
  for (const auto& l : log.lines())
    if (l.level == LogLevel::Error) out.push_back(l.text);
  return out;
}

}  // namespace vx::test
