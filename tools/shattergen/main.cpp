// Writes the breakable objects: for each entry of the table below, the whole object's mesh, its
// pre-split pieces, its material, the template of the whole object (a body that breaks) and the
// template of its broken version (one body per piece). The pieces come from cutting the
// object's solid again and again with planes through the largest piece, so they are convex,
// fill the object exactly and never overlap. The same table and seed give the same files. The
// output is checked in; run `vx_shattergen <content dir>` only to make it again.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/ToolFlags.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr float kPi = 3.14159265f;
constexpr const char* kFolder = "VX_Assets/Breakables";

// ------------------------------------------------------------------ the table

enum class Shape { Box, Prism };
enum class Swap { None, OnHit, OnPress };

struct BreakableSpec {
  const char* name;
  Shape shape;
  std::array<float, 3> size;  // box: x y z; prism: diameter, height, (unused)
  int sides;                  // prism sides
  int pieces;
  float mass;  // kg
  std::array<const char*, 2> stripes;
  int stripeCount;
  bool breakOnPress;
  // A second, plain template for world props: the crate that swaps itself when the car hits it,
  // or the object that swaps itself when the player taps it.
  Swap prop;
  std::uint32_t seed;
};

// clang-format off
const BreakableSpec kBreakables[] = {
  // name          shape         size                sides pieces mass  stripes (planks)
  //               count press  prop          seed
  {"Crate",        Shape::Box,   {1.2f, 1.2f, 1.2f}, 0,    10,    30,  {"#8a5a2bff", "#6e4520ff"},
                   6,    false, Swap::OnHit,   11},
  {"CrateSmall",   Shape::Box,   {0.8f, 0.8f, 0.8f}, 0,    7,     15,  {"#9c6a35ff", "#7a5026ff"},
                   4,    false, Swap::None,    23},
  {"Barrel",       Shape::Prism, {0.8f, 1.1f, 0},    12,   8,     25,  {"#b3261eff", "#8c1c16ff"},
                   12,   true,  Swap::OnPress, 37},
};
// clang-format on

// ------------------------------------------------------------------ geometry

struct V3 {
  float x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
V3 Cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(V3 a) { return std::sqrt(Dot(a, a)); }
V3 Unit(V3 a) { return a * (1 / Length(a)); }

// A convex solid as its faces; each face's corners run so that (b - a) x (c - a) points out.
struct Solid {
  std::vector<std::vector<V3>> faces;
};

// The solid's centre of mass and volume, from tetrahedra to a point inside.
void MassProperties(const Solid& s, V3& centre, float& volume) {
  V3 inside;
  int n = 0;
  for (auto& f : s.faces)
    for (auto& v : f) inside = inside + v, ++n;
  inside = inside * (1.0f / static_cast<float>(n));
  V3 sum;
  volume = 0;
  for (auto& f : s.faces)
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
      const float v = Dot(f[0] - inside, Cross(f[i] - inside, f[i + 1] - inside)) / 6;
      volume += v;
      sum = sum + (inside + f[0] + f[i] + f[i + 1]) * (v / 4);
    }
  centre = volume > 0 ? sum * (1 / volume) : inside;
}

// Puts loose points of one plane in order round their middle, facing `outward`.
std::vector<V3> OrderRound(std::vector<V3> pts, V3 outward) {
  std::vector<V3> unique;
  for (auto& p : pts)
    if (std::none_of(unique.begin(), unique.end(),
                     [&](const V3& q) { return Length(p - q) < 1e-5f; }))
      unique.push_back(p);
  if (unique.size() < 3) return {};
  V3 mid;
  for (auto& p : unique) mid = mid + p;
  mid = mid * (1.0f / static_cast<float>(unique.size()));
  V3 u = Unit(unique[0] - mid);
  V3 w = Cross(outward, u);
  std::sort(unique.begin(), unique.end(), [&](const V3& a, const V3& b) {
    return std::atan2(Dot(a - mid, w), Dot(a - mid, u)) <
           std::atan2(Dot(b - mid, w), Dot(b - mid, u));
  });
  if (Dot(Cross(unique[1] - unique[0], unique[2] - unique[0]), outward) < 0)
    std::reverse(unique.begin(), unique.end());
  return unique;
}

// The part of the solid on the side of the plane where Dot(n, p) <= d, closed by a cap.
Solid Clip(const Solid& s, V3 n, float d) {
  Solid out;
  std::vector<V3> cut;
  for (auto& f : s.faces) {
    std::vector<V3> kept;
    for (std::size_t i = 0; i < f.size(); ++i) {
      const V3 a = f[i], b = f[(i + 1) % f.size()];
      const float da = Dot(n, a) - d, db = Dot(n, b) - d;
      if (da <= 0) kept.push_back(a);
      if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
        const V3 x = a + (b - a) * (da / (da - db));
        kept.push_back(x);
        cut.push_back(x);
      } else if (da == 0) {
        cut.push_back(a);
      }
    }
    if (kept.size() >= 3) out.faces.push_back(std::move(kept));
  }
  if (auto cap = OrderRound(cut, n); !cap.empty()) out.faces.push_back(std::move(cap));
  return out;
}

Solid MakeBox(V3 size) {
  const V3 h = size * 0.5f;
  Solid s;
  auto P = [&](float x, float y, float z) { return V3{x * h.x, y * h.y, z * h.z}; };
  s.faces = {{P(1, -1, -1), P(1, 1, -1), P(1, 1, 1), P(1, -1, 1)},
             {P(-1, -1, -1), P(-1, -1, 1), P(-1, 1, 1), P(-1, 1, -1)},
             {P(-1, 1, -1), P(-1, 1, 1), P(1, 1, 1), P(1, 1, -1)},
             {P(-1, -1, -1), P(1, -1, -1), P(1, -1, 1), P(-1, -1, 1)},
             {P(-1, -1, 1), P(1, -1, 1), P(1, 1, 1), P(-1, 1, 1)},
             {P(-1, -1, -1), P(-1, 1, -1), P(1, 1, -1), P(1, -1, -1)}};
  for (auto& f : s.faces) {
    const V3 c = (f[0] + f[2]) * 0.5f;
    if (Dot(Cross(f[1] - f[0], f[2] - f[0]), c) < 0) std::reverse(f.begin(), f.end());
  }
  return s;
}

// An upright prism standing on y = 0 would rest oddly as a body; it is centred like the box.
Solid MakePrism(float diameter, float height, int sides) {
  Solid s = MakeBox({diameter, height, diameter});
  const float r = diameter / 2;
  for (int i = 0; i < sides; ++i) {
    const float a = 2 * kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
    s = Clip(s, {std::cos(a), 0, std::sin(a)}, r * std::cos(kPi / static_cast<float>(sides)));
  }
  return s;
}

// Deterministic numbers in [0, 1): the same seed cuts the same pieces on every machine.
struct Lcg {
  std::uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
};

std::vector<Solid> Split(const Solid& whole, int pieces, std::uint32_t seed) {
  std::vector<Solid> parts{whole};
  Lcg rng{seed};
  while (static_cast<int>(parts.size()) < pieces) {
    std::size_t big = 0;
    float bigVolume = -1;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      V3 c;
      float v;
      MassProperties(parts[i], c, v);
      if (v > bigVolume) big = i, bigVolume = v;
    }
    V3 centre;
    float volume;
    MassProperties(parts[big], centre, volume);
    // A direction spread over the sphere, and a cut a little off the middle, so the pieces
    // differ in size and shape as broken wood does.
    const float z = 2 * rng.Next() - 1, a = 2 * kPi * rng.Next();
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    const V3 n{r * std::cos(a), z, r * std::sin(a)};
    const float offset = (rng.Next() - 0.5f) * 0.3f * std::cbrt(volume);
    const float d = Dot(n, centre) + offset;
    Solid back = Clip(parts[big], n, d);
    Solid front = Clip(parts[big], n * -1, -d);
    float vb, vf;
    V3 cb, cf;
    MassProperties(back, cb, vb);
    MassProperties(front, cf, vf);
    if (back.faces.size() < 4 || front.faces.size() < 4 || vb < 0.05f * volume ||
        vf < 0.05f * volume)
      continue;  // a sliver: cut that piece another way
    parts[big] = std::move(back);
    parts.push_back(std::move(front));
  }
  return parts;
}

// ------------------------------------------------------------------ writing

fs::path gRoot;

double R(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

// Flat-shaded triangles, the texture laid on from the axis the face looks along most.
Json MeshJson(const Solid& s, V3 origin) {
  Json p = Json::array(), n = Json::array(), t = Json::array(), idx = Json::array();
  int next = 0;
  for (auto& f : s.faces) {
    const V3 normal = Unit(Cross(f[1] - f[0], f[2] - f[0]));
    const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    for (auto& v : f) {
      const V3 q = v - origin;
      p.insert(p.end(), {R(q.x), R(q.y), R(q.z)});
      n.insert(n.end(), {R(normal.x), R(normal.y), R(normal.z)});
      const float u = ax >= ay && ax >= az ? v.z : v.x;
      const float w = ay >= ax && ay >= az ? v.z : v.y;
      t.insert(t.end(), {R(u + 0.5f), R(w + 0.5f)});
    }
    for (std::size_t i = 1; i + 1 < f.size(); ++i)
      idx.insert(idx.end(), {next, next + static_cast<int>(i), next + static_cast<int>(i) + 1});
    next += static_cast<int>(f.size());
  }
  return {{"type", "Mesh"}, {"positions", p}, {"normals", n},
          {"uv0", t},       {"uv1", t},       {"indices", idx}};
}

void Write(const std::string& rel, const Json& j) {
  const fs::path path = gRoot / (rel + ".json");
  fs::create_directories(path.parent_path());
  std::ofstream out(path);
  out << (j.contains("positions") ? j.dump() : j.dump(1)) << "\n";
}

std::string Res(const std::string& rest) { return std::string(kFolder) + "/" + rest; }

Json Renderer(const std::string& mesh, const std::string& material) {
  return {{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", material}};
}

Json Collider(const BreakableSpec& b) {
  if (b.shape == Shape::Box)
    return {{"type", "BoxCollider"}, {"size", {b.size[0], b.size[1], b.size[2]}}};
  return {
      {"type", "MeshCollider"}, {"mesh", Res("Meshes/" + std::string(b.name))}, {"convex", true}};
}

void WriteBreakable(const BreakableSpec& b) {
  const std::string name = b.name;
  const Solid whole = b.shape == Shape::Box ? MakeBox({b.size[0], b.size[1], b.size[2]})
                                            : MakePrism(b.size[0], b.size[1], b.sides);
  const std::string material = Res("Materials/" + name);
  Write(Res("Textures/" + name), {{"type", "Texture"},
                                  {"pattern", "stripes"},
                                  {"size", {128, 128}},
                                  {"colors", {b.stripes[0], b.stripes[1]}},
                                  {"cells", b.stripeCount}});
  Write(material, {{"type", "Material"},
                   {"shader", "Lit"},
                   {"color", {1, 1, 1, 1}},
                   {"textures", {{"_MainTex", {{"texture", Res("Textures/" + name)}}}}},
                   {"floats", {{"_Glossiness", 0.15}}}});
  Write(Res("Meshes/" + name), MeshJson(whole, {}));

  V3 wholeCentre;
  float wholeVolume;
  MassProperties(whole, wholeCentre, wholeVolume);
  Json pieces = Json::array();
  int i = 0;
  for (const Solid& part : Split(whole, b.pieces, b.seed)) {
    V3 c;
    float v;
    MassProperties(part, c, v);
    const std::string mesh = Res("Meshes/" + name + "_Piece" + std::to_string(i));
    // Each piece's mesh is centred on its own centre of mass, so it turns about it.
    Write(mesh, MeshJson(part, c));
    pieces.push_back(
        {{"name", "Piece" + std::to_string(i)},
         {"position", {R(c.x), R(c.y), R(c.z)}},
         {"components",
          {Renderer(mesh, material),
           {{"type", "MeshCollider"}, {"mesh", mesh}, {"convex", true}},
           {{"type", "RigidBody"}, {"mass", R(b.mass * v / wholeVolume)}, {"angularDrag", 0.2}}}}});
    ++i;
  }
  const std::string broken = Res(name + "_Broken");
  Write(broken,
        {{"type", "Template"}, {"root", {{"name", name + "_Broken"}, {"children", pieces}}}});

  // Any hard blow breaks it, the car's or flying debris': a crate knocked into another breaks
  // that one too rather than sending it across the yard.
  Json shatter = {{"type", "ShatterBody"}, {"brokenVersion", broken}, {"breakerTag", ""}};
  if (b.breakOnPress) shatter["breakOnPress"] = true;
  Write(Res(name), {{"type", "Template"},
                    {"root",
                     {{"name", name},
                      {"components",
                       {Renderer(Res("Meshes/" + name), material),
                        Collider(b),
                        {{"type", "RigidBody"}, {"mass", b.mass}},
                        shatter}}}}});
  if (b.prop == Swap::None) return;
  Json swap = b.prop == Swap::OnHit
                  ? Json{{"type", "DestructableCrate"}, {"destroyedVersion", broken}}
                  : Json{{"type", "Destructible"}, {"destroyedVersion", broken}};
  Write(Res(name + "Prop"), {{"type", "Template"},
                             {"root",
                              {{"name", name + "Prop"},
                               {"components",
                                {Renderer(Res("Meshes/" + name), material),
                                 Collider(b),
                                 {{"type", "RigidBody"}, {"mass", b.mass}},
                                 swap}}}}});
}

}  // namespace

int main(int argc, char** argv) {
  if (vx::tools::AnsweredStandardFlag(argc, argv, "vx_shattergen",
                                      "usage: vx_shattergen <content dir>\n"))
    return 0;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vx_shattergen <content dir>\n");
    return 2;
  }
  gRoot = fs::path(argv[1]) / "Resources";
  std::error_code ec;
  fs::remove_all(gRoot / kFolder, ec);
  for (const auto& b : kBreakables) WriteBreakable(b);
  std::printf("wrote %zu breakables under %s\n", std::size(kBreakables),
              (gRoot / kFolder).string().c_str());
  return 0;
}
