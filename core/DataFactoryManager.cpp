/*
 * Keeps the profile in one surviving store and moves it between memory and the save file. Saving
 * goes from the fields to a record, to encoded bytes, to a temporary file that is renamed over the
 * old one; loading runs the record path backwards. Load also decides whether saving is allowed:
 * when the existing file can be neither read nor moved aside, blocked_ makes each Save return
 * early until another Load clears it.
 */
#include "core/DataFactoryManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "core/MessageLine.h"
#include "engine/core/Engine.h"
#include "engine/core/FileRead.h"
#include "platform/nrbf/Decoder.h"
#include "platform/nrbf/Encoder.h"
#include "platform/nrbf/Limits.h"

namespace vx {

// Null until a store is created and again after that store is destroyed, so callers can meet a
// null here.
DataFactoryManager* DataFactoryManager::data = nullptr;

namespace {
// Reads errno, so it has to run before a close or unlink that could change it.
std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Writes all bytes to `path` and flushes them to the disk.
bool WriteDurably(const std::string& path, const std::vector<std::uint8_t>& bytes,
                  std::string& error) {
  // O_TRUNC empties a temporary file left over from an interrupted save.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = SystemError("cannot create " + path);
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal arrived before anything was written, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = SystemError("cannot write " + path);
      ::close(fd);
      return false;
    }
    // write may take only part of the data: if 4096 of 10000 bytes went out, the next pass starts
    // at 4096 with 5904 left.
    done += static_cast<std::size_t>(n);
  }
  // The data must be on disk before the caller renames the file, or a crash could leave the final
  // name on incomplete contents.
  if (::fsync(fd) != 0) {
    error = SystemError("cannot flush " + path);
    ::close(fd);
    return false;
  }
  // close can still report a write error, so the file counts as written only once it succeeds.
  if (::close(fd) != 0) {
    error = SystemError("cannot close " + path);
    return false;
  }
  return true;
}

// A rename changes the folder's entry, which needs its own flush to survive a power loss. Failure
// is ignored because the new file is already in place by then.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  // "a/b" gives "a", "/b" gives "/" rather than an empty string, and a bare "b" gives ".".
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1);
}
}  // namespace

// kSaveName starts with a slash, so joining with the path operator would treat it as absolute and
// drop the data folder.
std::string DataFactoryManager::SavePath() const {
  // The folder and the name are joined as plain strings.
  return engine().dataFolder().string() + kSaveName;
}

void DataFactoryManager::OnCreated() {
  // The first store wins and outlives scene changes; one created later, for instance by a scene
  // that is entered again, destroys its own object.
  if (!data) {
    engine().KeepAcrossScenes(object());
    data = this;
  } else if (data != this) {
    engine().Destroy(&object());
  }
}

void DataFactoryManager::OnFirstFrame() {
  if (data == this && recordSave) log().Error("Record Save Enabled!");
}

void DataFactoryManager::OnDestroyed() {
  // The check keeps a discarded duplicate from clearing the pointer to the surviving store.
  if (data == this) data = nullptr;
}

nrbf::BankRecord DataFactoryManager::ToRecord() const {
  nrbf::BankRecord r;
  r.alphaSetup = alphaSetup;
  r.gold = gold;
  r.diamond = diamond;
  r.selectedcarIndex = selectedCarIndex;
  r.playCount = playCount;
  r.soundFlag = soundFlag;
  r.musicFlag = musicFlag;
  r.graphicsLevel = graphicsLevel;
  r.control = control;
  r.isFirstColorSet.reset();  // always written empty
  // Copies each car down to its CarRecord base. With no cars the record holds an empty list, not a
  // null one.
  r.cars.emplace(cars.begin(), cars.end());
  r.totalWheel = totalWheel;
  r.speedCameraComplete = speedCameraComplete;
  r.timeRunComplete = timeRunComplete;
  r.parkourComplete = parkourComplete;
  r.driftComplete = driftComplete;
  r.crateBustComplete = crateBustComplete;
  r.dayAttended = dayAttended;
  r.lastBonusAcceptTime = lastBonusAcceptTime;
  return r;
}

void DataFactoryManager::FromRecord(const nrbf::BankRecord& r) {
  alphaSetup = r.alphaSetup;
  gold = r.gold;
  diamond = r.diamond;
  selectedCarIndex = r.selectedcarIndex;
  playCount = r.playCount;
  // Cleared first so that a repeated load does not append. Unlike the flag lists below, a null car
  // list leaves the profile with no cars.
  cars.clear();
  if (r.cars)
    for (const auto& c : *r.cars) cars.emplace_back(c);
  soundFlag = r.soundFlag;
  musicFlag = r.musicFlag;
  graphicsLevel = r.graphicsLevel;
  control = r.control;
  totalWheel = r.totalWheel;
  // A list the file holds as null keeps the store's list.
  auto take = [](const nrbf::BankRecord::Flags& from, std::vector<bool>& to) {
    if (from) to = *from;
  };
  take(r.speedCameraComplete, speedCameraComplete);
  take(r.timeRunComplete, timeRunComplete);
  take(r.parkourComplete, parkourComplete);
  take(r.driftComplete, driftComplete);
  take(r.crateBustComplete, crateBustComplete);
  dayAttended = r.dayAttended;
  lastBonusAcceptTime = r.lastBonusAcceptTime;
}

bool DataFactoryManager::Save() {
  const std::string path = SavePath();
  if (blocked_) {
    log().Error("Save skipped: " + path + " could not be read or moved aside and is kept as it is");
    return false;
  }
  std::vector<std::uint8_t> bytes;
  // The whole profile is encoded in memory before any file is touched, so an encoding failure
  // leaves the disk unchanged.
  try {
    bytes = nrbf::Encode(ToRecord());
  } catch (const std::exception& e) {
    log().Error(std::string("Save failed, the profile cannot be written: ") + e.what());
    return false;
  }
  // Same folder as the save file, hence the same file system, which rename needs to replace the
  // old file in one step.
  const std::string temp = path + ".new";
  std::string error;
  if (!WriteDurably(temp, bytes, error)) {
    ::unlink(temp.c_str());
    log().Error("Save failed: " + error);
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = SystemError("cannot replace " + path);
    ::unlink(temp.c_str());
    log().Error("Save failed: " + error);
    return false;
  }
  SyncFolder(FolderOf(path));
  // Counted only after the rename, so failed and skipped saves do not show.
  ++saveCount_;
  return true;
}

std::string DataFactoryManager::QuarantinePath() const {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::string base = SavePath() + ".damaged-" + stamp;
  std::string candidate = base;
  // The stamp has a resolution of one second; a second damaged file within it gets "-2", the next
  // "-3".
  for (int n = 2; std::filesystem::exists(candidate); ++n)
    candidate = base + "-" + std::to_string(n);
  return candidate;
}

void DataFactoryManager::Load() {
  const std::string path = SavePath();
  // Each load judges the file afresh, so an earlier block does not outlast a problem that has
  // since gone away.
  blocked_ = false;
  message_.clear();
  FileRead read = ReadWholeFile(path, nrbf::kMaxFileBytes);
  switch (read.status) {
    case FileRead::Status::Missing:
      Save();
      break;
    case FileRead::Status::Ok:
      if (auto result = nrbf::Decode(read.data())) {
        FromRecord(result.record());
      } else {
        // Read and not a profile: keep the damaged file for recovery by hand and go on with the
        // profile we have.
        const std::string reason =
            result.error().message + " at byte " + std::to_string(result.error().offset);
        std::string aside = QuarantinePath();
        // The damaged file has to leave this path before Save runs, since Save's rename would
        // replace it.
        if (::rename(path.c_str(), aside.c_str()) == 0) {
          log().Error("Save file " + path + " cannot be decoded: " + reason + "; moved to " +
                      aside + " and a fresh profile started");
          Save();
        } else {
          Keep("The save file " + path + " cannot be decoded (" + reason + ") and " +
               SystemError("could not be moved aside"));
        }
      }
      break;
    default:
      // It may well hold the player's whole progress: a permission, a disk or a folder problem
      // is no reason to replace it.
      Keep("The save file " + path + " " + read.why);
      break;
  }
  log().Info("Data Loaded");
  // Set on every path, including a blocked or freshly started profile: it means Load has finished,
  // not that a file was read.
  dataLoaded = true;
}

void DataFactoryManager::Keep(const std::string& problem) {
  blocked_ = true;
  message_ = problem + "; it is left as it is and this run does not save";
  log().Error(message_);
}

// The line stays on screen until another Load clears message_.
void DataFactoryManager::OnImmediateDraw() {
  if (!message_.empty()) DrawMessageLine(engine(), message_);
}

}  // namespace vx
