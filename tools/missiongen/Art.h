#pragma once
// The missions' look, drawn and built from a few shapes: the HUD icons, the screens'
// animations, and the parts every mission is put together from (checkpoint gates and their
// markers, zone beacons, the speed camera, ramps, platforms, moving obstacles and catch
// volumes), each a template under "Missions/Parts/".
#include <filesystem>
#include <string>

#include "Ui.h"

namespace missiongen {

inline constexpr const char* kParts = "Missions/Parts/";

// Writes `j` as `<resources>/<path>.json`.
void WriteResource(const std::string& path, const Json& j);
void SetResourceRoot(const std::filesystem::path& resources);

void WriteIcons();
void WriteAnimations();
void WriteParts();

// The zone beacon's colour of a mission kind ("TimeRun" ...).
std::string KindColor(const std::string& kind);

}  // namespace missiongen
