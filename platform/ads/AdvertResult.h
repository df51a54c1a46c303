#pragma once
#include <optional>
#include <string_view>

namespace vx {

// How a shown advert ended, with the values the service reports.
enum class AdvertResult { Failed = 0, Skipped = 1, Finished = 2 };

const char* ToString(AdvertResult result);
std::optional<AdvertResult> AdvertResultFromName(std::string_view name);

}  // namespace vx
