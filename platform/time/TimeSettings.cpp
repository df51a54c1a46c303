/*
 * Builds the time settings in layers: the defaults, then the settings file, then the command line,
 * each overwriting what came before. A value that fails its check leaves its field alone and adds
 * a warning instead of stopping the load. IsTimeFlag and TimeFlagProblem let a caller recognise
 * and check the same flags without loading anything.
 */
#include "platform/time/TimeSettings.h"
#include "engine/app/SettingsFile.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

namespace vx {
namespace {

// Seconds as written by people (10, 2.5) to a positive millisecond count.
std::optional<std::chrono::milliseconds> ToMillis(double seconds) {
  // Comparisons alone would let NaN through. The limit itself is accepted, and 2.5 becomes 2500.
  if (!std::isfinite(seconds) || seconds <= 0 || seconds > 24 * 3600) return std::nullopt;
  return std::chrono::milliseconds{static_cast<long long>(std::llround(seconds * 1000.0))};
}

std::optional<double> ParseSeconds(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The number must fill the whole text: "2.5" passes, "10s" and empty text do not. "inf" does
  // parse, and ToMillis refuses it.
  if (ec != std::errc{} || ptr != end) return std::nullopt;
  return value;
}

void ReadFile(const std::filesystem::path& dataFolder, LoadedTimeSettings& out) {
  const SettingsFile file = ReadSettingsFile(dataFolder);
  if (!file.problem.empty()) {
    out.warnings.push_back(file.problem + "; time settings left at defaults");
    return;
  }
  const nlohmann::json& root = file.root;
  const auto warn = [&](const char* key, const char* wanted) {
    out.warnings.push_back(file.BadValue(key, wanted));
  };
  TimeSettings& s = out.settings;
  if (auto it = root.find("timeEndpoint"); it != root.end()) {
    if (it->is_string() && !it->get<std::string>().empty()) {
      s.endpoint = it->get<std::string>();
    } else {
      warn("timeEndpoint", "a non-empty string");
    }
  }
  if (auto it = root.find("timeCaFile"); it != root.end()) {
    if (it->is_string()) {
      const std::filesystem::path ca = it->get<std::string>();
      // A relative path in the file counts from the data folder, while --time-ca is used as given.
      // An empty string clears the setting.
      s.caFile = ca.empty() || ca.is_absolute() ? ca.string() : (dataFolder / ca).string();
    } else {
      warn("timeCaFile", "a string");
    }
  }
  const auto readSeconds = [&](const char* key, std::chrono::milliseconds& field) {
    auto it = root.find(key);
    if (it == root.end()) return;
    std::optional<std::chrono::milliseconds> ms;
    // A value of the wrong type leaves ms empty, so it shares the warning for numbers out of
    // range.
    if (it->is_number()) ms = ToMillis(it->get<double>());
    if (ms) {
      field = *ms;
    } else {
      warn(key, "a positive number of seconds");
    }
  };
  readSeconds("timeConnectTimeoutSeconds", s.connectTimeout);
  readSeconds("timeTransferTimeoutSeconds", s.transferTimeout);
}

void ReadArgs(const std::vector<std::string>& args, LoadedTimeSettings& out) {
  TimeSettings& s = out.settings;
  bool endpointGiven = false;
  bool caGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Both "--flag value" and "--flag=value".
    const auto value = [&](std::string_view flag) -> std::optional<std::string> {
      if (arg == flag) {
        // The next argument is taken even if it looks like a flag. Advancing i keeps the loop from
        // reading it again; arg still refers to the flag.
        if (i + 1 < args.size()) return args[++i];
        out.warnings.push_back(std::string(flag) + " needs a value");
        return std::nullopt;
      }
      // The '=' must follow the name directly, so a longer flag with the same beginning does not
      // match. "--time-ca=" gives an empty value, not a missing one.
      if (arg.size() > flag.size() && arg.compare(0, flag.size(), flag) == 0 &&
          arg[flag.size()] == '=') {
        return arg.substr(flag.size() + 1);
      }
      return std::nullopt;
    };
    const auto seconds = [&](std::string_view flag, std::chrono::milliseconds& field) {
      const std::optional<std::string> v = value(flag);
      if (!v) return false;
      const std::optional<double> parsed = ParseSeconds(*v);
      const std::optional<std::chrono::milliseconds> ms = parsed ? ToMillis(*parsed) : std::nullopt;
      if (ms) {
        field = *ms;
      } else {
        out.warnings.push_back(std::string(flag) + " should be a positive number of seconds");
      }
      // True says the flag was present with a value, even one that was refused.
      return true;
    };
    if (auto v = value("--time-endpoint")) {
      if (v->empty()) {
        out.warnings.push_back("--time-endpoint should not be empty");
      } else {
        s.endpoint = *v;
        endpointGiven = true;
      }
    } else if (auto ca = value("--time-ca")) {
      s.caFile = *ca;
      caGiven = true;
    } else if (!seconds("--time-connect-timeout", s.connectTimeout)) {
      seconds("--time-transfer-timeout", s.transferTimeout);
    }
  }
  // A CA file set for another endpoint must not carry over to one named on the command line.
  // Testing after the loop makes the order of the two flags irrelevant.
  if (endpointGiven && !caGiven) s.caFile.clear();
}

}  // namespace

bool IsTimeFlag(std::string_view flag) {
  return flag == "--time-endpoint" || flag == "--time-ca" || flag == "--time-connect-timeout" ||
         flag == "--time-transfer-timeout";
}

// An empty result means no problem, which is also the answer for --time-ca and for flags not known
// here.
std::string TimeFlagProblem(std::string_view flag, const std::string& value) {
  if (flag == "--time-endpoint" && value.empty()) return "--time-endpoint should not be empty";
  if (flag == "--time-connect-timeout" || flag == "--time-transfer-timeout") {
    const std::optional<double> parsed = ParseSeconds(value);
    if (!parsed || !ToMillis(*parsed))
      return std::string(flag) + " should be a positive number of seconds up to a day";
  }
  return {};
}

LoadedTimeSettings LoadTimeSettings(const std::filesystem::path& dataFolder,
                                    const std::vector<std::string>& args) {
  LoadedTimeSettings out;
  // An empty folder skips the file. Arguments are read last so that they win.
  if (!dataFolder.empty()) ReadFile(dataFolder, out);
  ReadArgs(args, out);
  return out;
}

}  // namespace vx
