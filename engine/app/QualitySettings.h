#pragma once
// Named quality levels, in order from the cheapest, with the one in force. Read from
// content/Resources/Settings/Quality.json:
//   {"type": "QualityLevels", "start": "HIGH", "levels": [
//     {"name": "LOW", "resolutionScale": 0.7, "shadows": false, "shadowDistance": 0,
//      "drawDistance": 250, "antiAliasing": 0, "pixelLights": 2, "lightDistance": 60,
//      "lightHighlights": false, "probeReflections": false, "shadowSamples": 1,
//      "smoothReflections": false, "meshDetail": 0.5}, ...]}
// Missing or damaged content gives an error line and the built-in LOW, MID and HIGH.
// The front end applies the level in force: it looks at revision() and, when the last change
// asked for them, also makes the expensive changes (anti-aliasing, render targets).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/FieldCodec.h"
#include "engine/core/EngineSystem.h"

namespace vx {

struct QualityLevel {
  std::string name;
  float resolutionScale = 1;  // of the window's pixels
  bool shadows = true;
  float shadowDistance = 60;      // metres
  float drawDistance = 1000;      // a hint for cameras and streaming, metres
  int antiAliasing = 0;           // samples; 0 = off (an expensive change)
  int pixelLights = 8;            // point and spot lights lighting one pixel, at most 8
  float lightDistance = 150;      // metres: lights further away only glow
  bool lightHighlights = true;    // point and spot lights give glossy highlights too
  bool probeReflections = true;   // glossy surfaces mirror their probe's panorama
  int shadowSamples = 4;          // filtered look-ups of the sun's shadow per pixel: 1, 2 or 4
  bool smoothReflections = true;  // blurred reflections blend two sizes of the panorama
  // Renderers are taken to fill this times their share of the view when their coarser meshes
  // and their hiding from afar are chosen: below 1 the coarser meshes stand in nearer.
  float meshDetail = 1;

  static void Describe(Fields<QualityLevel>& f) {
    f.field("name", &QualityLevel::name)
        .field("resolutionScale", &QualityLevel::resolutionScale)
        .field("shadows", &QualityLevel::shadows)
        .field("shadowDistance", &QualityLevel::shadowDistance)
        .field("drawDistance", &QualityLevel::drawDistance)
        .field("antiAliasing", &QualityLevel::antiAliasing)
        .field("pixelLights", &QualityLevel::pixelLights)
        .field("lightDistance", &QualityLevel::lightDistance)
        .field("lightHighlights", &QualityLevel::lightHighlights)
        .field("probeReflections", &QualityLevel::probeReflections)
        .field("shadowSamples", &QualityLevel::shadowSamples)
        .field("smoothReflections", &QualityLevel::smoothReflections)
        .field("meshDetail", &QualityLevel::meshDetail);
  }
};

struct QualityLevels : Asset {
  std::vector<QualityLevel> levels;
  std::string start;  // the level in force at launch; empty: the last one

  template <class B>
  static void Describe(B& t) {
    t.field("levels", &QualityLevels::levels).field("start", &QualityLevels::start);
  }
};

class QualitySettings : public EngineSystem {
 public:
  static constexpr std::string_view kResource = "Settings/Quality";

  explicit QualitySettings(Engine& engine) : engine_(engine) {}

  const std::vector<QualityLevel>& levels();
  std::vector<std::string> names();
  int currentIndex();
  const QualityLevel& current();
  const std::string& currentName() { return current().name; }
  int IndexOf(std::string_view name);  // -1 when no level has the name

  // Makes level `index` the one in force; false (with an error line) when there is none.
  // Setting the level in force again counts as a change too (the game re-applies levels).
  bool SetLevel(int index, bool applyExpensiveChanges = true);

  std::uint64_t revision() const { return revision_; }
  bool lastChangeExpensive() const { return lastExpensive_; }

  static QualitySettings& Of(Engine& engine);

 private:
  void EnsureLoaded();

  Engine& engine_;
  bool loaded_ = false;
  std::vector<QualityLevel> levels_;
  int current_ = 0;
  std::uint64_t revision_ = 0;
  bool lastExpensive_ = true;
};

}  // namespace vx
