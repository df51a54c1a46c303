#include "Art.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

namespace missiongen {

namespace fs = std::filesystem;

namespace {

fs::path gRoot;
constexpr float kPi = 3.14159265f;

// ------------------------------------------------------------------ pictures

struct Rgba {
  float r, g, b, a;
};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// 1 inside, 0 outside, with a one-texel soft edge; `d` is a signed distance in texels.
float Cover(float d) { return Clamp01(0.5f - d); }
Rgba Over(Rgba top, Rgba bottom) {
  const float a = top.a + bottom.a * (1 - top.a);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
  return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), a};
}
// Signed distance to an axis-aligned box centred at (cx, cy) with half sizes (hx, hy).
float BoxDistance(float x, float y, float cx, float cy, float hx, float hy) {
  const float dx = std::abs(x - cx) - hx, dy = std::abs(y - cy) - hy;
  return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
}

// A square picture; `shade` gives the colour at a texel centre, in texels from the top left.
void Png(const std::string& name, const std::function<Rgba(float, float)>& shade) {
  constexpr int n = 128;
  std::vector<unsigned char> px(static_cast<std::size_t>(n * n * 4));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const Rgba c = shade(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      unsigned char* p = &px[static_cast<std::size_t>((y * n + x) * 4)];
      for (int k = 0; k < 4; ++k)
        p[k] = static_cast<unsigned char>(std::lround(Clamp01((&c.r)[k]) * 255));
    }
  const fs::path file = gRoot / "Missions/Icons" / (name + ".png");
  fs::create_directories(file.parent_path());
  if (!stbi_write_png(file.string().c_str(), n, n, 4, px.data(), n * 4))
    std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
  WriteResource("Missions/Sprites/" + name,
                {{"type", "Sprite"}, {"texture", "Missions/Icons/" + name}});
}

const Rgba kWhite{0.95f, 0.96f, 0.98f, 1}, kEdge{0.08f, 0.1f, 0.14f, 1};

}  // namespace

void SetResourceRoot(const fs::path& resources) { gRoot = resources; }

void WriteResource(const std::string& path, const Json& j) {
  const fs::path file = gRoot / (path + ".json");
  fs::create_directories(file.parent_path());
  std::ofstream(file) << j.dump(1) << "\n";
}

std::string KindColor(const std::string& kind) {
  if (kind == "SpeedCamera") return "#ff3b30";
  if (kind == "TimeRun") return "#ffcc00";
  if (kind == "Parkour") return "#34c759";
  if (kind == "Drift") return "#af52de";
  return "#ff9500";  // crate bust
}

void WriteIcons() {
  // A chequered flag on a pole: the checkpoint counter's icon.
  Png("Flag", [](float x, float y) {
    const float pole = Cover(BoxDistance(x, y, 28, 64, 4, 52));
    Rgba c{kEdge.r, kEdge.g, kEdge.b, pole};
    const float flag = Cover(BoxDistance(x, y + 6 * std::sin((x - 32) / 14), 70, 40, 38, 26));
    const bool dark = (static_cast<int>((x - 32) / 12.7f) + static_cast<int>((y - 14) / 13)) % 2;
    return Over(Rgba{dark ? 0.1f : 0.96f, dark ? 0.1f : 0.96f, dark ? 0.12f : 0.96f, flag}, c);
  });
  // A wooden crate with a cross brace: the crate counter's icon.
  Png("Crate", [](float x, float y) {
    const float d = BoxDistance(x, y, 64, 64, 50, 50);
    Rgba c{0.6f, 0.38f, 0.16f, Cover(d)};
    const float frame = Cover(-(d + 10)) > 0 ? 0 : Cover(d);
    c = Over(Rgba{0.38f, 0.22f, 0.08f, frame}, c);
    const float brace = std::min(std::abs(x - y), std::abs(x + y - 128)) / 1.414f - 6;
    return Over(Rgba{0.38f, 0.22f, 0.08f, Cover(brace) * Cover(d + 10)}, c);
  });
  // A stopwatch: the time-left icon.
  Png("Clock", [](float x, float y) {
    const float r = std::hypot(x - 64, y - 70);
    Rgba c{kEdge.r, kEdge.g, kEdge.b, Cover(r - 50)};
    c = Over(Rgba{kWhite.r, kWhite.g, kWhite.b, Cover(r - 41)}, c);
    c = Over(Rgba{kEdge.r, kEdge.g, kEdge.b, Cover(BoxDistance(x, y, 64, 14, 9, 7))}, c);
    const float hand = BoxDistance(x, y, 64, 52, 3.5f, 20);
    return Over(Rgba{0.9f, 0.2f, 0.15f, Cover(hand)}, c);
  });
  // An arrow pointing up, white with a dark rim: the way to the next checkpoint.
  Png("Arrow", [](float x, float y) {
    auto inside = [](float px, float py) {
      // Head: a triangle from (64, 10) to (18, 62) and (110, 62); shaft below it.
      const float head = std::max(py - 62, std::abs(px - 64) * 52 / 46 - (py - 10));
      const float shaft = BoxDistance(px, py, 64, 88, 18, 28);
      return std::min(head, shaft);
    };
    const float d = inside(x, y);
    return Over(Rgba{kWhite.r, kWhite.g, kWhite.b, Cover(d + 5)},
                Rgba{kEdge.r, kEdge.g, kEdge.b, Cover(d)});
  });
  // A chevron pointing left, white with a dark rim: one tile of the road arrows, which scroll
  // towards lower u.
  Png("Chevron", [](float x, float y) {
    constexpr float kSlope = 0.9f, kWidth = 24;
    const float across = (x - 34 - kSlope * std::abs(y - 64)) / std::hypot(1.0f, kSlope);
    const float d = std::max(std::abs(across - kWidth / 2) - kWidth / 2, std::abs(y - 64) - 50);
    return Over(Rgba{kWhite.r, kWhite.g, kWhite.b, Cover(d + 5)},
                Rgba{kEdge.r, kEdge.g, kEdge.b, Cover(d)});
  });
  // A round arrow: the put-the-car-back button.
  Png("Recover", [](float x, float y) {
    const float r = std::hypot(x - 64, y - 64);
    const float a = std::atan2(y - 64, x - 64);
    const float ring = std::abs(r - 38) - 9;
    const float gap = (a > -0.6f && a < 0.4f) ? 1.0f : 0.0f;
    Rgba c{kWhite.r, kWhite.g, kWhite.b, Cover(ring) * (1 - gap)};
    // The arrow's head at the end of the ring.
    const float hx = 64 + 38 * std::cos(0.4f), hy = 64 + 38 * std::sin(0.4f);
    const float head = std::max(std::abs(x - hx) + std::abs(y - hy) - 22, -(y - hy) - 2);
    return Over(Rgba{kWhite.r, kWhite.g, kWhite.b, Cover(head)}, c);
  });
}

void WriteAnimations() {
  // The offer slides down from above the screen and fades in while "Show" is set.
  WriteResource(
      "Missions/Anim/Offer",
      {{"type", "AnimationStates"},
       {"comment", "The mission offer: Show slides it in from above, clearing it slides it out."},
       {"parameters", {{"Show", false}}},
       {"start", "Out"},
       {"states",
        {{"Out",
          {{"duration", 0.3},
           {"ease", "smooth"},
           {"values", {{"uiPosition", {0, 260}}, {"groupAlpha", 0}}}}},
         {"In",
          {{"duration", 0.35},
           {"ease", "smooth"},
           {"values", {{"uiPosition", {0, 0}}, {"groupAlpha", 1}}}}}}},
       {"transitions",
        {{{"from", "Out"}, {"to", "In"}, {"when", {{"Show", true}}}},
         {{"from", "In"}, {"to", "Out"}, {"when", {{"Show", false}}}}}}});
  // Each count pops up large and settles over the second it shows; the loop runs while "Up"
  // is set, a second a round, in step with the counting.
  WriteResource(
      "Missions/Anim/Countdown",
      {{"type", "AnimationStates"},
       {"comment", "The countdown's numbers: Up pops each one and lets it settle."},
       {"parameters", {{"Up", false}}},
       {"start", "Idle"},
       {"states",
        {{"Idle", {{"duration", 0}, {"values", {{"scale", {1, 1, 1}}}}}},
         {"Pop", {{"duration", 0.1}, {"values", {{"scale", {1.7, 1.7, 1}}}}}},
         {"Settle", {{"duration", 0.9}, {"ease", "smooth"}, {"values", {{"scale", {1, 1, 1}}}}}}}},
       {"transitions",
        {{{"from", "Idle"}, {"to", "Pop"}, {"when", {{"Up", true}}}},
         {{"from", "Pop"}, {"to", "Settle"}, {"done", true}},
         {{"from", "Settle"}, {"to", "Pop"}, {"when", {{"Up", true}}}, {"done", true}},
         {{"from", "Settle"}, {"to", "Idle"}, {"done", true}}}}});
  // A result panel grows into place each time it opens (PanelPop plays "Small").
  WriteResource(
      "Missions/Anim/ResultPop",
      {{"type", "AnimationStates"},
       {"comment", "A result panel: from Small it grows to full size and fades in."},
       {"start", "Open"},
       {"states",
        {{"Small", {{"duration", 0}, {"values", {{"scale", {0.6, 0.6, 1}}, {"groupAlpha", 0}}}}},
         {"Open",
          {{"duration", 0.3},
           {"ease", "smooth"},
           {"values", {{"scale", {1, 1, 1}}, {"groupAlpha", 1}}}}}}},
       {"transitions", {{{"from", "Small"}, {"to", "Open"}, {"done", true}}}}});
}

// ------------------------------------------------------------------ parts

namespace {

Json MeshShape(const std::string& shape, Json params) {
  Json j = {{"type", "Mesh"}, {"shape", shape}};
  for (auto& [k, v] : params.items()) j[k] = v;
  return j;
}

Json Material(const std::string& shader, const std::string& color,
              const std::string& emission = "") {
  Json m = {{"type", "Material"}, {"shader", shader}, {"color", color}};
  if (!emission.empty()) m["colors"] = {{"_EmissionColor", emission}};
  return m;
}

Json Renderer(const std::string& mesh, const std::string& material, bool shadows = true) {
  Json r = {{"type", "MeshRenderer"},
            {"mesh", std::string(kParts) + "Meshes/" + mesh},
            {"material", std::string(kParts) + "Materials/" + material}};
  if (!shadows) r["castShadows"] = false;
  return r;
}

Json Box(Json size, bool trigger = false) {
  Json b = {{"type", "BoxCollider"}, {"size", std::move(size)}};
  if (trigger) b["isTrigger"] = true;
  return b;
}

Json At(Json object, float x, float y, float z, Json rotation = nullptr) {
  object["position"] = {x, y, z};
  if (!rotation.is_null()) object["rotation"] = rotation;
  return object;
}

void Template(const std::string& name, const Json& root) {
  WriteResource(std::string(kParts) + name, {{"type", "Template"}, {"root", root}});
}

// A wedge rising along +z from height 0 to `h` over `l`, `w` wide, its low edge at z = 0.
Json WedgeMesh(float w, float h, float l) {
  const float x = w / 2;
  struct P {
    float x, y, z;
  };
  const P a{-x, 0, 0}, b{x, 0, 0}, c{-x, 0, l}, d{x, 0, l}, e{-x, h, l}, f{x, h, l};
  Json pos = Json::array(), nor = Json::array(), uv = Json::array(), idx = Json::array();
  int next = 0;
  auto face = [&](std::vector<P> ps, P n) {
    for (std::size_t i = 0; i < ps.size(); ++i) {
      pos.insert(pos.end(), {ps[i].x, ps[i].y, ps[i].z});
      nor.insert(nor.end(), {n.x, n.y, n.z});
      uv.insert(uv.end(), {ps[i].x + ps[i].z, ps[i].y + ps[i].z});
    }
    for (std::size_t i = 1; i + 1 < ps.size(); ++i)
      idx.insert(idx.end(), {next, next + static_cast<int>(i), next + static_cast<int>(i) + 1});
    next += static_cast<int>(ps.size());
  };
  const float sl = std::hypot(h, l);
  face({a, e, f, b}, {0, l / sl, -h / sl});  // the slope, facing up and back
  face({c, d, f, e}, {0, 0, 1});             // the high end
  face({a, b, d, c}, {0, -1, 0});            // underneath
  face({a, c, e}, {-1, 0, 0});
  face({b, f, d}, {1, 0, 0});
  return {{"type", "Mesh"}, {"positions", pos}, {"normals", nor}, {"uv0", uv}, {"indices", idx}};
}

}  // namespace

void WriteParts() {
  const std::string m = std::string(kParts) + "Materials/";
  const std::string me = std::string(kParts) + "Meshes/";
  WriteResource(m + "GatePost", Material("Lit", "#2b2f36ff"));
  WriteResource(m + "GateBanner", Material("Lit", "#ffcc00ff", "#b38f00ff"));
  WriteResource(m + "Finish",
                {{"type", "Material"},
                 {"shader", "Lit"},
                 {"color", "#ffffffff"},
                 {"colors", {{"_EmissionColor", "#404040ff"}}},
                 {"textures",
                  {{"_MainTex",
                    {{"texture", std::string(kParts) + "Textures/Chequer"}, {"scale", {8, 1}}}}}}});
  WriteResource(std::string(kParts) + "Textures/Chequer", {{"type", "Texture"},
                                                           {"pattern", "checker"},
                                                           {"size", {64, 64}},
                                                           {"colors", {"#111111ff", "#f2f2f2ff"}},
                                                           {"cells", 2},
                                                           {"filter", "point"}});
  WriteResource(m + "Glow", Material("UnlitTransparent", "#ffcc0055"));
  WriteResource(m + "Ramp", Material("Lit", "#d9822bff"));
  WriteResource(m + "Platform", Material("Lit", "#5b6573ff"));
  WriteResource(m + "Hazard", Material("Lit", "#c7302aff", "#300808ff"));
  WriteResource(m + "CameraBody", Material("Lit", "#e8e8e8ff"));
  WriteResource(m + "CameraLens", Material("Lit", "#101010ff", "#ff2a2aff"));
  for (const char* kind : {"SpeedCamera", "TimeRun", "Parkour", "Drift", "CrateBust"}) {
    WriteResource(m + "Beacon" + kind, Material("UnlitTransparent", KindColor(kind) + "50"));
    WriteResource(m + "Ring" + kind, Material("Unlit", KindColor(kind) + "ff"));
  }

  WriteResource(me + "Post", MeshShape("cylinder", {{"radius", 0.25}, {"height", 5}}));
  WriteResource(me + "Banner", MeshShape("box", {{"size", {1, 0.9, 0.25}}}));
  WriteResource(me + "Column",
                MeshShape("cylinder", {{"radius", 0.8}, {"height", 30}, {"segments", 24}}));
  // The rings are unlit: their tubes' facets never show, so six sides round are as good as twelve.
  WriteResource(
      me + "Ring",
      MeshShape("torus", {{"radius", 4}, {"tube", 0.15}, {"segments", 48}, {"sides", 6}}));
  WriteResource(
      me + "GroundRing",
      MeshShape("torus", {{"radius", 3}, {"tube", 0.12}, {"segments", 40}, {"sides", 6}}));
  WriteResource(me + "Pole", MeshShape("cylinder", {{"radius", 0.12}, {"height", 5}}));
  WriteResource(me + "CameraBox", MeshShape("box", {{"size", {0.6, 0.5, 0.9}}}));
  WriteResource(me + "Lens", MeshShape("cylinder", {{"radius", 0.16}, {"height", 0.1}}));
  WriteResource(me + "Ramp", WedgeMesh(10, 3, 14));
  WriteResource(me + "Platform", MeshShape("box", {{"size", {10, 1, 20}}}));
  WriteResource(me + "Hammer", MeshShape("box", {{"size", {1.2, 7, 1.2}}}));
  WriteResource(me + "HammerHead", MeshShape("box", {{"size", {2, 2, 2}}}));
  WriteResource(me + "Spinner", MeshShape("box", {{"size", {5, 1.2, 1.2}}}));
  WriteResource(me + "Hub", MeshShape("cylinder", {{"radius", 0.8}, {"height", 2.4}}));

  // A checkpoint gate, 12 m wide: two posts, a banner across, and the trigger between them.
  // The gate's origin stands on the road; it faces along +z, the way the car drives through.
  Json banner = At(Obj("Banner", {Renderer("Banner", "GateBanner")}), 0, 4.6f, 0);
  banner["scale"] = {12.5, 1, 1};
  Template("Gate",
           Obj("Gate",
               {{{"type", "VX_CheckPoint"}},
                {{"type", "BoxCollider"},
                 {"isTrigger", true},
                 {"center", {0, 3, 0}},
                 {"size", {12, 6, 3}}}},
               {At(Obj("PostLeft", {Renderer("Post", "GatePost")}), -6.2f, 2.5f, 0),
                At(Obj("PostRight", {Renderer("Post", "GatePost")}), 6.2f, 2.5f, 0), banner}));
  // What a time run adds to each gate: a ring on the road and a beam of light up from each post,
  // seen from afar; and to its last, the chequered finish banner.
  Template("CheckpointBG",
           Obj("CheckpointBG", {},
               {At(Obj("Ring", {Renderer("GroundRing", "RingTimeRun", false)}), 0, 0.15f, 0),
                At(Obj("GlowLeft", {Renderer("Column", "Glow", false)}), -6.2f, 15, 0),
                At(Obj("GlowRight", {Renderer("Column", "Glow", false)}), 6.2f, 15, 0)}));
  Json finish = At(Obj("Chequer", {Renderer("Banner", "Finish", false)}), 0, 5.6f, 0);
  finish["scale"] = {12.5, 1.2f, 1.1f};
  Template("CheckpointFinish", Obj("CheckpointFinish", {}, {finish}));

  // A mission zone's beacon in its kind's colour: a ring on the ground round the start and a
  // beam of light beside the lane, seen from afar and clear of the car waiting in the zone.
  for (const char* kind : {"TimeRun", "Parkour", "Drift", "CrateBust"})
    Template(
        std::string("Beacon") + kind,
        Obj(std::string("Beacon") + kind, {},
            {At(Obj("Column", {Renderer("Column", std::string("Beacon") + kind, false)}), 7, 15, 0),
             At(Obj("Ring", {Renderer("Ring", std::string("Ring") + kind, false)}), 0, 0.2f, 0)}));
  // The speed camera on its pole; the zone turns it to face the car.
  Template(
      "SpeedCamera",
      Obj("SpeedCamera", {},
          {At(Obj("Pole", {Renderer("Pole", "GatePost")}), 0, 2.5f, 0),
           At(Obj("Head", {Renderer("CameraBox", "CameraBody")},
                  {At(Obj("Lens", {Renderer("Lens", "CameraLens")}), 0, 0, 0.47f, Json{90, 0, 0})}),
              0, 5.2f, 0)}));

  // Course pieces. A ramp 10 m wide rises 3 m over 14 m along +z; a platform is 10 x 20 m, its top
  // at its origin. Both are fixed colliders of their own shape.
  Template("Ramp", Obj("Ramp", {Renderer("Ramp", "Ramp"),
                                {{"type", "MeshCollider"}, {"mesh", me + "Ramp"}}}));
  Template(
      "Platform",
      Obj("Platform", {},
          {At(Obj("Slab", {Renderer("Platform", "Platform"), Box({10, 1, 20})}), 0, -0.5f, 0)}));
  // A bar spinning over the deck: a heavy body turning in place, gravity off, position
  // frozen. (Swinging hammers depend on the course's heading; the course writes them.)
  Json heavy = {{"type", "RigidBody"},
                {"mass", 4000},
                {"useGravity", false},
                {"freezePosition", {true, true, true}},
                {"angularDrag", 0}};
  Template(
      "Spinner",
      Obj("Spinner",
          {heavy,
           {{"type", "VX_ParkourMovingObjects"}, {"rotate", true}, {"rotateSpeed", {0, 1.2, 0}}}},
          {At(Obj("Bar", {Renderer("Spinner", "Hazard"), Box({5, 1.2, 1.2})}), 0, 0.9f, 0),
           At(Obj("Hub", {Renderer("Hub", "GatePost")}), 0, 0.9f, 0)}));
  // A catch volume: falling into it puts the car back on the route.
  Template("CatchVolume", Obj("CatchVolume", {Box({1, 1, 1}, true), {{"type", "Catcher"}}}));
}

}  // namespace missiongen
