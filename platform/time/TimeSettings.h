#pragma once
// Where the time client asks for the time, and how long it waits. The settings file in the
// data folder may name another endpoint (and the CA that endpoint's certificate comes from);
// command-line flags win over the file.
//
//   <data folder>/settings.json   {"timeEndpoint": "https://127.0.0.1:8443/",
//                                  "timeCaFile": "timeserver/ca.pem",
//                                  "timeConnectTimeoutSeconds": 10,
//                                  "timeTransferTimeoutSeconds": 20}
//   --time-endpoint URL  --time-ca FILE  --time-connect-timeout S  --time-transfer-timeout S
//
// A CA file belongs to the endpoint it was given with: an endpoint from the command line
// without --time-ca drops the file's CA and goes back to the system's trust store.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// A public endpoint that answers a plain GET with the UTC time in ISO 8601.
inline constexpr const char* kDefaultTimeEndpoint = "https://time.akamai.com/?iso";
inline constexpr const char* kSettingsFileName = "settings.json";

struct TimeSettings {
  std::string endpoint = kDefaultTimeEndpoint;
  // PEM file of the certificate authorities to trust for `endpoint` instead of the system's.
  std::string caFile;
  std::chrono::milliseconds connectTimeout{10'000};
  // The whole request, connection included; a server that stalls is given up after this.
  std::chrono::milliseconds transferTimeout{20'000};
};

struct LoadedTimeSettings {
  TimeSettings settings;
  // One line for each setting that was present but unusable (and therefore left at default).
  std::vector<std::string> warnings;
};

// The flags LoadTimeSettings takes, for a program that checks its command line up front.
bool IsTimeFlag(std::string_view flag);
// Empty when `value` is usable for the time flag `flag`, else why not ("--time-connect-timeout
// should be a positive number of seconds").
std::string TimeFlagProblem(std::string_view flag, const std::string& value);

// Reads <dataFolder>/settings.json when it exists, then applies the flags among `args` (the
// program's arguments without its name; other flags are left for others to read). A relative
// CA path from the file is taken relative to the data folder.
LoadedTimeSettings LoadTimeSettings(const std::filesystem::path& dataFolder,
                                    const std::vector<std::string>& args);

}  // namespace vx
