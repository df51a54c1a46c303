// Interface sounds (two clicks for the shared click players and a quiet music loop for the
// garage) and the driving sounds (the engine's start and its running loop, tyre squeal, an
// impact and the city's music), mono 16-bit PCM at 22 050 Hz. Music loops last a whole number
// of bars; the engine and squeal loops are sums of tones at whole hertz, so one second of each
// repeats without a seam, and the game changes their pitch and volume as it plays them.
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

// A repeatable stream of numbers in 0..1, so the sounds come out the same on every run.
class Random {
 public:
  explicit Random(unsigned seed) : state_(seed) {}
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 16777216.0f;
  }

 private:
  unsigned state_;
};

// A band of noise that repeats every second: tones at every whole hertz from `lo` to `hi` with
// random phases and amplitudes, normalised to about unit strength.
struct LoopNoise {
  std::vector<float> hz, phase, amp;
  LoopNoise(int lo, int hi, int step, unsigned seed) {
    Random r(seed);
    for (int f = lo; f <= hi; f += step) {
      hz.push_back(static_cast<float>(f));
      phase.push_back(r.Next() * 2 * kPi);
      amp.push_back(0.5f + r.Next());
    }
    const float norm = 1 / std::sqrt(static_cast<float>(hz.size()) * 0.6f);
    for (float& a : amp) a *= norm;
  }
  float operator()(float t) const {
    float s = 0;
    for (std::size_t i = 0; i < hz.size(); ++i)
      s += amp[i] * std::sin(2 * kPi * hz[i] * t + phase[i]);
    return s;
  }
};

// The running engine at 3 000 rpm: a four-cylinder fires 100 times a second over a crank turning
// at 50 Hz. Played at other pitches it gives the other revs.
float EngineAt3000(float t, const LoopNoise& rumble) {
  constexpr float crank = 50;
  float tone = 0;
  const float harmonic[] = {0.25f, 1.0f, 0.35f, 0.55f, 0.2f, 0.3f, 0.12f, 0.15f, 0.06f, 0.08f};
  for (int k = 0; k < 10; ++k) tone += harmonic[k] * Sine(crank * static_cast<float>(k + 1), t);
  // Each firing pushes a burst of rough noise; the pulse repeats 100 times a second.
  const float firing = std::fmod(t * 2 * crank, 1.0f);
  const float pulse = std::exp(-firing * 5);
  return 0.22f * tone + 0.28f * rumble(t) * (0.35f + 0.65f * pulse);
}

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

  const LoopNoise rumble(120, 1400, 7, 11);
  ok &= Write(dir + "EngineLoop.wav", 1, [&](float t) { return 0.9f * EngineAt3000(t, rumble); });

  // The starter turns the engine over in uneven pushes, it catches, revs up and settles at idle.
  constexpr float kCrank = 0.55f;
  double phase = 0;  // of a sound whose pitch changes: the integral of its rate
  float last = kCrank;
  ok &= Write(dir + "EngineStart.wav", 1.9f, [&](float t) {
    if (t < kCrank) {
      const float push = 0.5f + 0.5f * Sine(11, t);
      return 0.35f * push * (0.6f * rumble(t * 0.5f) + 0.4f * Sine(140, t));
    }
    const float after = t - kCrank;
    // Revs (as a fraction of 3 000 rpm) jump to 0.9 and fall back to an idle of 0.3.
    const float revs = 0.3f + 0.6f * std::exp(-after * 3) * std::min(1.0f, after * 12);
    phase += revs * (t - last);
    last = t;
    const float fade = std::min(1.0f, (1.9f - t) / 0.3f);
    return fade * 0.9f * EngineAt3000(static_cast<float>(phase), rumble);
  });

  // Rubber at its grip limit: a squeal that wavers around 1.1 kHz over a hiss. Both repeat every
  // second (whole-hertz tones, a whole-hertz waver).
  const LoopNoise hiss(2000, 5200, 13, 23);
  ok &= Write(dir + "TyreSqueal.wav", 1, [&](float t) {
    const float squeal = std::sin(2 * kPi * 1100 * t + 9 * std::sin(2 * kPi * 6 * t)) +
                         0.4f * std::sin(2 * kPi * 2200 * t + 18 * std::sin(2 * kPi * 6 * t));
    return 0.35f * squeal * (0.8f + 0.2f * Sine(3, t)) + 0.25f * hiss(t);
  });

  // A knock: a low thud and a short crunch of noise, both dying away fast.
  Random crunch(37);
  ok &= Write(dir + "Impact.wav", 0.45f, [&](float t) {
    const float thud = std::exp(-t * 14) * (Sine(55, t) + 0.5f * Sine(110 - 80 * t, t));
    const float noise = (crunch.Next() * 2 - 1) * std::exp(-t * 30);
    return 0.7f * thud + 0.6f * noise;
  });

  // The city's music: four bars at 120 beats a minute in E minor, a kick on every beat, hats on
  // the off-beats, a driving bass in eighths and a bright chord stab on each bar.
  {
    constexpr float kCityBeat = 0.5f;
    constexpr float kCityBar = 4 * kCityBeat;
    const int roots[4] = {-17, -21, -14, -19};  // E, C, G, D (semitones from A4)
    const int stabs[4][3] = {{-5, -2, 2}, {-9, -5, -2}, {-2, 2, 5}, {-7, -3, 0}};
    Random hat(53);
    ok &= Write(dir + "CityMusic.wav", 4 * kCityBar, [&](float t) {
      const int bar = static_cast<int>(t / kCityBar) % 4;
      const float inBeat = std::fmod(t, kCityBeat);
      const float inEighth = std::fmod(t, kCityBeat / 2);
      const float kick = std::exp(-inBeat * 22) * Sine(50 + 90 * std::exp(-inBeat * 40), inBeat);
      const bool offBeat = inBeat >= kCityBeat / 2;
      const float hats = offBeat ? (hat.Next() * 2 - 1) * std::exp(-inEighth * 60) : 0;
      const float bassNote = Note(roots[bar] - 12);
      const float bass =
          std::exp(-inEighth * 5) * (Sine(bassNote, t) + 0.3f * Sine(2 * bassNote, t));
      const float inBar = std::fmod(t, kCityBar);
      float stab = 0;
      for (int k = 0; k < 3; ++k)
        stab += Sine(Note(stabs[bar][k]), t) + 0.2f * Sine(3 * Note(stabs[bar][k]), t);
      stab *= std::exp(-inBar * 3);
      const float edge = std::min(1.0f, std::min(inBar, kCityBar - inBar) / 0.01f);
      return edge * (0.45f * kick + 0.12f * hats + 0.22f * bass + 0.08f * stab);
    });
  }

  if (!ok) std::fprintf(stderr, "cannot write the sounds into %s\n", dir.c_str());
  return ok ? 0 : 1;
}
