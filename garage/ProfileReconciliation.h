#pragma once
// Brings the profile up to the size of the current catalogues on every garage entry.
// Catalogues only grow between versions, so entries are only ever appended.
#include <array>

namespace vx {

class DataFactoryManager;
class VX_Cars;

struct CatalogueSizes {
  int wheels = 0;
  // Speed Camera, Time Run, Parkour, Drift, Crate Bust.
  std::array<int, 5> missions{};
};

// Saves (with recordSave) and loads the profile, then appends wheel flags, car records and
// completion flags as needed, saving after each kind of growth, with the garage's log lines.
void SetupDataFactory(DataFactoryManager& data, const VX_Cars& cars, const CatalogueSizes& sizes);

}  // namespace vx
