/*
 * Runs LoadTimeSettings over a table of settings files and command lines and compares the
 * endpoint, CA file, time-outs and number of warnings that come back. Each row gets its own data
 * folder, where its file, if it has one, is written before the load. Together the rows pin the
 * order of precedence: defaults, then the file, then the flags, where a bad value leaves the
 * earlier one standing and adds a warning. A last test looks at the defaults alone.
 */
#include "platform/time/TimeSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "TempFolder.h"

namespace vx {
namespace {

using std::chrono::milliseconds;

// One load: the inputs first, then the settings expected from it. An absent file expects no
// warning, while a file that is present but unreadable as a JSON object expects one.
struct Case {
  const char* name;
  std::optional<std::string> file;  // settings.json content; none: no file
  std::vector<std::string> args;
  std::string endpoint;  // "<data>/" is replaced by the data folder
  std::string caFile;
  milliseconds connect;
  milliseconds transfer;
  // Only the number is compared. Each rejected value counts once, so four entries of the wrong
  // type or sign give 4.
  std::size_t warnings;
};

// The defaults of 10 s and 20 s, written out rather than read from TimeSettings, so that a changed
// default fails the rows that rely on it.
const milliseconds kConnect{10'000};
const milliseconds kTransfer{20'000};

// Flags come as "--name value" or "--name=value", and a longer name such as --time-endpointish
// must not match. A relative CA path is joined to the data folder when it comes from the file, but
// stays as typed when it comes from a flag. In the row of bad flag values, "soon" leaves the
// file's 7 s (7'000 ms), 0 leaves the default 20 s, and the empty endpoint leaves the default one:
// three warnings.
const Case kCases[] = {
    {"no file, no flags", std::nullopt, {}, kDefaultTimeEndpoint, "", kConnect, kTransfer, 0},
    {"file sets everything",
     R"({"timeEndpoint": "https://127.0.0.1:8443/", "timeCaFile": "/etc/vx/ca.pem",
         "timeConnectTimeoutSeconds": 2.5, "timeTransferTimeoutSeconds": 30, "other": 1})",
     {},
     "https://127.0.0.1:8443/",
     "/etc/vx/ca.pem",
     milliseconds{2'500},
     milliseconds{30'000},
     0},
    {"relative CA path is taken inside the data folder",
     R"({"timeEndpoint": "https://127.0.0.1:8443/", "timeCaFile": "timeserver/ca.pem"})",
     {},
     "https://127.0.0.1:8443/",
     "<data>/timeserver/ca.pem",
     kConnect,
     kTransfer,
     0},
    {"flags win over the file",
     R"({"timeEndpoint": "https://a.invalid/", "timeCaFile": "a.pem"})",
     {"--time-endpoint", "https://b.invalid/", "--time-ca=b.pem", "--time-connect-timeout", "3",
      "--time-transfer-timeout=4.5"},
     "https://b.invalid/",
     "b.pem",
     milliseconds{3'000},
     milliseconds{4'500},
     0},
    {"an endpoint flag without a CA flag drops the file's CA",
     R"({"timeEndpoint": "https://127.0.0.1:8443/", "timeCaFile": "ca.pem"})",
     {"--time-endpoint=https://b.invalid/"},
     "https://b.invalid/",
     "",
     kConnect,
     kTransfer,
     0},
    {"a CA flag alone applies to the file's endpoint",
     R"({"timeEndpoint": "https://127.0.0.1:8443/"})",
     {"--time-ca", "mine.pem"},
     "https://127.0.0.1:8443/",
     "mine.pem",
     kConnect,
     kTransfer,
     0},
    {"other programs' flags are left alone",
     std::nullopt,
     {"--scene", "3", "--headless", "--time-endpointish", "x"},
     kDefaultTimeEndpoint,
     "",
     kConnect,
     kTransfer,
     0},
    {"file that is not JSON", "{not json", {}, kDefaultTimeEndpoint, "", kConnect, kTransfer, 1},
    {"file that is a JSON array", "[1, 2]", {}, kDefaultTimeEndpoint, "", kConnect, kTransfer, 1},
    {"wrong types keep their defaults",
     R"({"timeEndpoint": 5, "timeCaFile": [], "timeConnectTimeoutSeconds": "10",
         "timeTransferTimeoutSeconds": -1})",
     {},
     kDefaultTimeEndpoint,
     "",
     kConnect,
     kTransfer,
     4},
    {"empty endpoint in the file",
     R"({"timeEndpoint": ""})",
     {},
     kDefaultTimeEndpoint,
     "",
     kConnect,
     kTransfer,
     1},
    {"bad flag values keep the earlier values",
     R"({"timeConnectTimeoutSeconds": 7})",
     {"--time-connect-timeout", "soon", "--time-transfer-timeout=0", "--time-endpoint="},
     kDefaultTimeEndpoint,
     "",
     milliseconds{7'000},
     kTransfer,
     3},
    {"flag without its value",
     std::nullopt,
     {"--time-endpoint"},
     kDefaultTimeEndpoint,
     "",
     kConnect,
     kTransfer,
     1},
};

TEST(TimeSettings, ReadsFileThenFlags) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const timetest::TempFolder data;
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the load reads it.
    if (c.file) std::ofstream(data.path() / kSettingsFileName) << *c.file;
    const LoadedTimeSettings loaded = LoadTimeSettings(data.path(), c.args);
    const auto expand = [&](std::string text) {
      // The folder's name differs on each run, so the table can't hold it. "<data>/" is 7
      // characters long; what follows is joined to the real folder, and text without that prefix
      // passes unchanged.
      if (text.rfind("<data>/", 0) == 0) text = (data.path() / text.substr(7)).string();
      return text;
    };
    EXPECT_EQ(loaded.settings.endpoint, expand(c.endpoint));
    EXPECT_EQ(loaded.settings.caFile, expand(c.caFile));
    EXPECT_EQ(loaded.settings.connectTimeout, c.connect);
    EXPECT_EQ(loaded.settings.transferTimeout, c.transfer);
    EXPECT_EQ(loaded.warnings.size(), c.warnings) << ::testing::PrintToString(loaded.warnings);
  }
}

TEST(TimeSettings, DefaultTimeOutsOutlastTheGamesWatchdog) {
  // The game declares the connection lost after 5 s; the transfer must not give up sooner.
  const TimeSettings defaults;
  EXPECT_GT(defaults.transferTimeout, std::chrono::seconds(5));
  EXPECT_GT(defaults.connectTimeout, std::chrono::seconds(5));
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(std::string(defaults.endpoint).rfind("https://", 0), 0u);
}

}  // namespace
}  // namespace vx
