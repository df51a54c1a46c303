#pragma once
#include <optional>
#include <string_view>

namespace vx {

// How a shown advert ended, with the values the service reports.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

const char* ToString(ShowResult result);
std::optional<ShowResult> ShowResultFromName(std::string_view name);

}  // namespace vx
