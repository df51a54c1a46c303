#pragma once
// The generator's own random numbers (a PCG32 stream), the same on every machine and library,
// so a seed always gives the same city.
#include <cstdint>

namespace citygen {

class Rng {
 public:
  explicit Rng(std::uint64_t seed, std::uint64_t stream = 1) : state_(0), inc_((stream << 1) | 1) {
    Next();
    state_ += seed;
    Next();
  }
  std::uint32_t Next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<std::uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
  }
  // In [0, 1).
  float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  // In [lo, hi], both included.
  int Int(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1));
  }
  bool Chance(float p) { return Unit() < p; }

 private:
  std::uint64_t state_, inc_;
};

}  // namespace citygen
