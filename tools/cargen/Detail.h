#pragma once
// How finely a part is built. Each part of a wheel or a car body comes at every level: the finest
// for the garage's close-ups, the coarser for a part seen small and the coarsest for the sun's
// shadow, which shows only the outline. kPartDetail lists them finest first.
namespace cargen {

enum class Detail { Fine, Coarse, Far };
constexpr Detail kPartDetail[] = {Detail::Fine, Detail::Coarse, Detail::Far};

// Under how many pixels of radius, on a view 720 pixels high, a part's outline may be drawn at
// each coarser level.
struct DetailSwitch {
  float coarse, far;
};

}  // namespace cargen
