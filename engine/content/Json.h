#pragma once
#include <nlohmann/json.hpp>

namespace vx {
using Json = nlohmann::json;
}
