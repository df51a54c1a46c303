#pragma once
// The showroom as the car's paint mirrors it, for the garage's reflection probe.
#include <string>

namespace garageart {

// Writes a panorama (longitude across with +z in the middle, latitude up, top row straight up)
// of the showroom seen from the car's roof line.
bool WriteEnvironment(const std::string& file);

}  // namespace garageart
