#pragma once
// Reading a whole file that comes from outside the program: the save file, settings.json, a
// script, content JSON, images, sounds. Every program reads such files through ReadWholeFile.
//
// The file is opened without blocking (a FIFO or a device never holds the program up in open),
// must be a regular file once opened (a link is followed, so a link to /dev/zero is a device),
// and its size is checked against the caller's cap before a byte is read. A file that grows past
// the cap while it is read is refused too. A folder, a FIFO, a device or a sparse file of
// gigabytes therefore costs one refused open, never memory or a hang.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vx {

struct FileRead {
  enum class Status {
    Ok,
    Missing,     // no such file
    NotAFile,    // a folder, a FIFO, a device, a socket
    TooLarge,    // larger than the caller's cap
    Unreadable,  // it may exist but could not be read: permission, I/O error, unsearchable folder
  };
  Status status = Status::Ok;
  std::string bytes;
  // Why it was refused, to follow the file's name: "is a folder", "cannot be read: Permission
  // denied", "is 2147483648 bytes, more than the 16777216 allowed".
  std::string why;

  explicit operator bool() const { return status == Status::Ok; }
  std::span<const std::uint8_t> data() const {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  }
};

FileRead ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

// Caps for the kinds of file that have no cap of their own. Far above what the shipped files
// hold (the largest scene is under a megabyte); they only stop a file that is plainly no such
// thing from filling memory.
inline constexpr std::size_t kMaxContentJsonBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxScriptBytes = std::size_t{16} << 20;

}  // namespace vx
