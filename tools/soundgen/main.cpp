// Interface sounds: two clicks for the shared click players and a quiet music loop for the
// garage, mono 16-bit PCM at 22 050 Hz. The loop's length is a whole number of bars, so it
// repeats without a seam.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/ToolFlags.h"

namespace {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;

void Put16(std::vector<unsigned char>& b, unsigned v) {
  b.push_back(static_cast<unsigned char>(v & 0xff));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
void Put32(std::vector<unsigned char>& b, unsigned v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}

// Samples in -1..1 from `wave(t)` for `seconds`.
bool Write(const std::string& file, float seconds, const std::function<float(float)>& wave) {
  const int n = static_cast<int>(std::lround(seconds * kRate));
  std::vector<unsigned char> b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  Put32(b, 36 + static_cast<unsigned>(n) * 2);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, kRate);
  Put32(b, kRate * 2);
  Put16(b, 2);
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, static_cast<unsigned>(n) * 2);
  for (int i = 0; i < n; ++i) {
    float s = wave(static_cast<float>(i) / kRate);
    s = s < -1 ? -1 : s > 1 ? 1 : s;
    Put16(b, static_cast<unsigned>(static_cast<std::int16_t>(std::lround(s * 32000))) & 0xffff);
  }
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

float Sine(float hz, float t) { return std::sin(2 * kPi * hz * t); }

// A semitone above A4 (440 Hz) by `steps`.
float Note(int steps) { return 440.0f * std::pow(2.0f, static_cast<float>(steps) / 12); }

}  // namespace

int main(int argc, char** argv) {
  if (vx::tools::AnsweredStandardFlag(argc, argv, "vx_soundgen",
                                      "usage: vx_soundgen <content dir>\n"))
    return 0;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <content dir>\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/Resources/VX_Assets/Audio/";
  bool ok = true;

  // A bright tick: a falling tone with a fast decay.
  ok &= Write(dir + "Click1.wav", 0.06f, [](float t) {
    const float env = std::exp(-t * 90);
    return 0.8f * env * Sine(2400 - 12000 * t, t);
  });
  // A softer, lower pop for secondary buttons.
  ok &= Write(dir + "Click2.wav", 0.09f, [](float t) {
    const float env = std::exp(-t * 55);
    return 0.7f * env * (0.7f * Sine(900, t) + 0.3f * Sine(1800, t));
  });

  // Four bars of four beats at 96 beats a minute: a pad on i-VI-III-VII in A minor with a
  // pulsing bass, kept quiet so that clicks stay clear over it.
  constexpr float kBeat = 60.0f / 96;
  constexpr float kBar = 4 * kBeat;
  const int chords[4][3] = {{-12, -9, -5}, {-16, -12, -9}, {-9, -5, -2}, {-14, -10, -7}};
  const int bass[4] = {-24, -28, -21, -26};
  ok &= Write(dir + "GarageMusic.wav", 4 * kBar, [&](float t) {
    const int bar = static_cast<int>(t / kBar) % 4;
    const float inBar = std::fmod(t, kBar);
    const float inBeat = std::fmod(t, kBeat);
    // Soft edges on every bar so chord changes do not click.
    const float edge = std::min(1.0f, std::min(inBar, kBar - inBar) / 0.05f);
    float pad = 0;
    for (int k = 0; k < 3; ++k)
      pad += Sine(Note(chords[bar][k]), t) + 0.3f * Sine(2 * Note(chords[bar][k]), t);
    const float pulse = std::exp(-inBeat * 6);
    const float low = Sine(Note(bass[bar]), t) * pulse;
    return edge * (0.09f * pad + 0.3f * low);
  });

  if (!ok) std::fprintf(stderr, "cannot write the sounds into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
