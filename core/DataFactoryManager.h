#pragma once
// The player's whole profile, kept by the one store that survives every scene change and is
// saved completely right after every change.
#include <filesystem>
#include <string>
#include <vector>

#include "core/DataCars.h"
#include "core/DateTimeField.h"
#include "engine/content/TypeRegistry.h"
#include "platform/nrbf/BankRecord.h"

namespace vx {

class DataFactoryManager : public Component {
 public:
  static DataFactoryManager* data;

  bool recordSave = false;  // developer switch: the authored profile becomes the saved one
  bool dataLoaded = false;

  bool alphaSetup = false;
  int gold = 0;
  int diamond = 0;
  int selectedCarIndex = 0;
  int totalWheel = 0;
  std::vector<DataCars> cars;
  int playCount = 0;
  bool soundFlag = true;
  bool musicFlag = true;
  std::string graphicsLevel = "HIGH";
  int control = 0;
  std::vector<bool> speedCameraComplete;
  std::vector<bool> timeRunComplete;
  std::vector<bool> parkourComplete;
  std::vector<bool> driftComplete;
  std::vector<bool> crateBustComplete;
  int dayAttended = 0;
  nrbf::DateTime lastBonusAcceptTime;

  static constexpr const char* kSaveName = "/brq5m2w.dat";
  std::string SavePath() const;

  // Writes the whole profile. The new file is written beside the old one, flushed to disk and
  // renamed over it, so a crash leaves the old profile or the new one, never a torn file. A
  // failed save logs an error, keeps the old file and returns false; the next save tries again.
  bool Save();
  // Reads the save file into the profile, or writes the first one when there is none. A file
  // that was read and does not decode is moved aside and the profile starts from the values it
  // has. A file that exists but cannot be read (permission, I/O error, a folder that cannot be
  // searched, not a regular file, too large) is left exactly where it is: the run goes on with
  // the values it has, never saves over it, and says so in one line on screen and in the log.
  void Load();
  // The line shown on screen while the save file is kept untouched; empty when all is well.
  const std::string& message() const { return message_; }

  // Successful saves of this store so far (diagnostics and tests).
  int saveCount() const { return saveCount_; }

  nrbf::BankRecord ToRecord() const;
  void FromRecord(const nrbf::BankRecord& record);

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;
  void OnImmediateDraw() override;

  template <class B>
  static void Describe(B& t) {
    t.field("recordSave", &DataFactoryManager::recordSave)
        .field("alphaSetup", &DataFactoryManager::alphaSetup)
        .field("gold", &DataFactoryManager::gold)
        .field("diamond", &DataFactoryManager::diamond)
        .field("selectedCarIndex", &DataFactoryManager::selectedCarIndex)
        .field("totalWheel", &DataFactoryManager::totalWheel)
        .field("cars", &DataFactoryManager::cars)
        .field("playCount", &DataFactoryManager::playCount)
        .field("soundFlag", &DataFactoryManager::soundFlag)
        .field("musicFlag", &DataFactoryManager::musicFlag)
        .field("graphicsLevel", &DataFactoryManager::graphicsLevel)
        .field("control", &DataFactoryManager::control)
        .field("speedCameraComplete", &DataFactoryManager::speedCameraComplete)
        .field("timeRunComplete", &DataFactoryManager::timeRunComplete)
        .field("parkourComplete", &DataFactoryManager::parkourComplete)
        .field("driftComplete", &DataFactoryManager::driftComplete)
        .field("crateBustComplete", &DataFactoryManager::crateBustComplete)
        .field("dayAttended", &DataFactoryManager::dayAttended)
        .field("lastBonusAcceptTime", &DataFactoryManager::lastBonusAcceptTime);
    t.op("Save", &DataFactoryManager::Save);
    t.op("Load", &DataFactoryManager::Load);
  }

 private:
  // Where a damaged save file goes: "<save>.damaged-<UTC time>", never an existing name.
  std::string QuarantinePath() const;
  // Leaves the save file alone for this run, with the reason on screen and in the log.
  void Keep(const std::string& problem);
  bool blocked_ = false;  // the file could not be read or moved aside: never write over it
  int saveCount_ = 0;
  std::string message_;
};

}  // namespace vx
