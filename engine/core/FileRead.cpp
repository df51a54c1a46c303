/*
 * Reads a file in one pass: open it, inspect the opened descriptor, then read to the end of the
 * file. Type and size come from the descriptor and not from the path, so they describe the very
 * file that is read even if its name is replaced meanwhile. The reported size only picks the first
 * buffer; the cap is checked again as bytes arrive.
 */
#include "engine/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vx {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  return "is not a regular file";
}

std::string TooLarge(unsigned long long size, std::size_t cap) {
  return "is " + std::to_string(size) + " bytes, more than the " + std::to_string(cap) + " allowed";
}

// Closes the descriptor on every way out of the read. Copying is deleted because a second owner
// would close the same number again.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

FileRead ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
  FileRead r;
  // Clears the bytes read so far, so a refused file never hands back part of its content.
  const auto fail = [&r](FileRead::Status status, std::string why) {
    r.status = status;
    r.why = std::move(why);
    r.bytes.clear();
    return std::move(r);
  };
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int e = errno;
    if (e == ENOENT) return fail(FileRead::Status::Missing, "does not exist");
    return fail(FileRead::Status::Unreadable, std::string("cannot be read: ") + std::strerror(e));
  }
  Descriptor file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    return fail(FileRead::Status::Unreadable,
                std::string("cannot be read: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(FileRead::Status::NotAFile, KindOf(st.st_mode));
  const auto size = static_cast<unsigned long long>(st.st_size);
  if (size > maxBytes) return fail(FileRead::Status::TooLarge, TooLarge(size, maxBytes));
  // One byte more than the cap is asked for, so a file that grows while it is read shows.
  r.bytes.resize(static_cast<std::size_t>(size) + 1);
  std::size_t done = 0;
  for (;;) {
    // A full buffer means the file outgrew its reported size: 10 reported bytes give a buffer of
    // 11, which then grows to 4118 if the cap allows. Growth leaves room for at least one byte,
    // since a read of length zero would look like the end of the file.
    if (done == r.bytes.size()) {
      if (done > maxBytes) return fail(FileRead::Status::TooLarge, TooLarge(done, maxBytes));
      r.bytes.resize(std::min(done * 2 + 4096, maxBytes + 1));
    }
    const ssize_t n = ::read(fd, r.bytes.data() + done, r.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      return fail(FileRead::Status::Unreadable,
                  std::string("cannot be read: ") + std::strerror(errno));
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (done > maxBytes) return fail(FileRead::Status::TooLarge, TooLarge(done, maxBytes));
  r.bytes.resize(done);
  return r;
}

}  // namespace vx
