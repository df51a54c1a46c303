#pragma once
// Shared by the codec's tests and benchmarks: the reference files and a full profile.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/nrbf/BankRecord.h"

namespace vx::nrbf::testing {

// A missing input is an exception naming the file: a failed test (or a skipped benchmark), never
// an empty buffer that a test then reads past.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the test input " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reference save files, kept in the repository under tests/data/save.
inline std::string ReferencePath(const std::string& name) {
  return std::string(VX_TESTDATA_DIR) + "/save/" + name;
}

// Twelve cars and every completion list full, every member holding a value of its own, so a
// member written to or read from the wrong place shows.
inline BankRecord FullProfile() {
  BankRecord bank;
  bank.alphaSetup = true;
  bank.gold = 1234567;
  bank.diamond = 890;
  bank.selectedcarIndex = 11;
  bank.playCount = 42;
  bank.soundFlag = false;
  bank.musicFlag = true;
  bank.graphicsLevel = "MID";
  bank.control = 2;
  bank.totalWheel = 24;
  bank.dayAttended = 6;
  bank.lastBonusAcceptTime = {638400000000000000, 1};
  auto flags = [](int n, int seed) {
    std::vector<bool> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = (i * 7 + seed) % 3 != 0;
    return v;
  };
  bank.speedCameraComplete = flags(20, 1);
  bank.timeRunComplete = flags(25, 2);
  bank.parkourComplete = flags(15, 3);
  bank.driftComplete = flags(18, 4);
  bank.crateBustComplete = flags(12, 5);
  bank.cars.emplace();
  for (int c = 0; c < 12; ++c) {
    CarRecord car;
    float next = 0.01f * static_cast<float>(c + 1);
    std::int32_t count = c * 100;
    for (const auto& m : kCarMembers) {
      switch (m.type) {
        case MemberType::Single:
          m.Of<float>(car) = next += 0.0173f;
          break;
        case MemberType::Int32:
          m.Of<std::int32_t>(car) = ++count;
          break;
        default:
          break;
      }
    }
    car.realName = "Car \xC3\xA9" + std::to_string(c);
    car.unlocked = c % 2 == 0;
    car.isWheelUnlocked = flags(c, c);
    bank.cars->push_back(car);
  }
  return bank;
}

}  // namespace vx::nrbf::testing
