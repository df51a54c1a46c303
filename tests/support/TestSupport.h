#pragma once
// What many test fixtures need: a scratch folder of their own, the save file as the project's
// own reader sees it, and the error lines of a run's log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "platform/nrbf/Decoder.h"

namespace vx::test {

// A fresh folder under the system's temporary folder, removed with the object. Unique per
// process and per instance, so tests may run side by side.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view prefix) {
    static int n = 0;
    path_ = std::filesystem::temp_directory_path() /
            (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::create_directories(path_);
  }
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
