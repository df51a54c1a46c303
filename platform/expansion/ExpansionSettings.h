#pragma once
// What the expansion-file downloader pretends the device is. On a desktop the defaults say "not
// an Android device"; a test or a developer plays a phone by pointing the storage root at a
// folder that stands for the shared external storage.
//
//   <data folder>/settings.json   {"expansionAndroid": true,
//                                  "expansionStorageRoot": "/tmp/phone-storage",
//                                  "expansionPackageName": "com.vxdrive.game",
//                                  "expansionVersionCode": 1}
//
// An empty storage root (or one that is not a folder) is storage that is not mounted.
#include <filesystem>
#include <string>
#include <vector>

namespace vx {

struct ExpansionSettings {
  bool android = false;
  std::filesystem::path storageRoot;
  std::string packageName = "com.vxdrive.game";
  int versionCode = 1;
};

struct LoadedExpansionSettings {
  ExpansionSettings settings;
  // One line for each setting that was present but unusable (and therefore left at default).
  std::vector<std::string> warnings;
};

// Reads the expansion keys of <dataFolder>/settings.json; other keys are left to their readers.
// A relative storage root is taken relative to the data folder.
LoadedExpansionSettings LoadExpansionSettings(const std::filesystem::path& dataFolder);

}  // namespace vx
