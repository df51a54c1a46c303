// Writes the car content: car templates, wheel templates, tyre templates for each rim size, the
// rim-size list, the wheel catalogue, the vehicle settings, their meshes and materials, the LED
// glow picture and the flat test ground scene. Everything is built from boxes, cylinders and
// rings, so a car or wheel is one line in the tables below. The output is checked in; run
// `vx_cargen <content dir>` only to make it again.
#include <stb/stb_image_write.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CarBody.h"
#include "Mesh.h"
#include "WheelParts.h"
#include "tools/ToolFlags.h"

namespace {

namespace fs = std::filesystem;
using cargen::Json;
using cargen::kPi;
using cargen::MeshData;
using cargen::TurnX;
using cargen::V3;

// ------------------------------------------------------------------ the tables

struct CarSpec {
  const char* name;
  std::array<float, 4> body, matte, glass;
  bool interior, led, spoiler;
  // How it drives at upgrade level 0: top speed, torque at the driven wheels together, brake
  // torque over all four (about 0.75 g, a little more up the classes, so the brake upgrade has
  // the tyres' grip left to reach), which wheels drive, mass and the tyres' friction.
  float maxSpeed, torque, brake;  // km/h, N m, N m
  const char* drive;
  float mass, grip;
  float length, width;
  int placeholderWheel;  // 0 none, 1 a mesh on each wheel model, 2 a child object under it
};

// One line per car of the catalogue, cheapest first: each class up is quicker, stops shorter and
// grips better. The garage's speed, handling and brake bars follow the top speed, the torque and
// the brake torque.
// clang-format off
const CarSpec kCars[] = {
  // name          body                       matte                      glass (tint, opacity)
  //               interior led  spoiler  km/h  torque brake drive          mass  grip   length width wheel
  {"VX_Falcon",  {0.75f, 0.08f, 0.06f, 1},  {0.1f, 0.1f, 0.1f, 1},     {0.1f, 0.1f, 0.12f, 0.55f},
                 true,  true,  false,     160,  2200,  3330, "RearWheels",  1350, 1.05f, 4.4f,  1.85f, 1},
  {"VX_Kestrel", {0.95f, 0.95f, 0.92f, 1},  {0.15f, 0.15f, 0.15f, 1},  {0.1f, 0.1f, 0.1f, 0.5f},
                 true,  false, false,     170,  2300,  3230, "FrontWheels", 1300, 1.05f, 4.3f,  1.82f, 0},
  {"VX_Halcyon", {0.2f, 0.6f, 0.35f, 1},    {0.9f, 0.9f, 0.9f, 1},     {0.05f, 0.1f, 0.05f, 0.55f},
                 false, true,  false,     180,  2500,  3460, "RearWheels",  1380, 1.08f, 4.45f, 1.86f, 2},
  {"VX_Stinger", {0.1f, 0.3f, 0.8f, 1},     {0.85f, 0.85f, 0.85f, 1},  {0.05f, 0.05f, 0.05f, 0.6f},
                 false, true,  true,      195,  2700,  3560, "RearWheels",  1400, 1.10f, 4.5f,  1.9f,  2},
  {"VX_Cinder",  {0.45f, 0.45f, 0.47f, 1},  {0.9f, 0.3f, 0.05f, 1},    {0.1f, 0.1f, 0.1f, 0.6f},
                 true,  true,  true,      205,  2800,  3580, "RearWheels",  1390, 1.12f, 4.5f,  1.88f, 0},
  {"VX_Onyx",    {0.05f, 0.05f, 0.06f, 1},  {0.7f, 0.7f, 0.75f, 1},    {0.02f, 0.02f, 0.02f, 0.7f},
                 true,  true,  false,     215,  3000,  3770, "AllWheels",   1450, 1.12f, 4.6f,  1.92f, 1},
  {"VX_Ember",   {0.9f, 0.35f, 0.05f, 1},   {0.1f, 0.1f, 0.1f, 1},     {0.1f, 0.05f, 0.05f, 0.5f},
                 false, true,  true,      225,  3100,  3740, "RearWheels",  1420, 1.15f, 4.5f,  1.9f,  0},
  {"VX_Quasar",  {0.55f, 0.1f, 0.7f, 1},    {0.9f, 0.85f, 0.2f, 1},    {0.1f, 0.05f, 0.12f, 0.6f},
                 true,  true,  true,      235,  3300,  3900, "AllWheels",   1460, 1.15f, 4.6f,  1.94f, 2},
  {"VX_Nimbus",  {0.85f, 0.88f, 0.95f, 1},  {0.2f, 0.35f, 0.7f, 1},    {0.1f, 0.12f, 0.15f, 0.45f},
                 true,  true,  false,     245,  3400,  3860, "RearWheels",  1440, 1.18f, 4.55f, 1.9f,  1},
  {"VX_Vortex",  {0.95f, 0.8f, 0.05f, 1},   {0.05f, 0.05f, 0.05f, 1},  {0.05f, 0.05f, 0.05f, 0.65f},
                 false, true,  true,      255,  3600,  4010, "AllWheels",   1480, 1.18f, 4.6f,  1.95f, 0},
  {"VX_Titan",   {0.08f, 0.08f, 0.09f, 1},  {0.9f, 0.55f, 0.05f, 1},   {0.1f, 0.12f, 0.1f, 0.5f},
                 true,  false, true,      265,  3800,  4060, "AllWheels",   1500, 1.20f, 4.6f,  1.95f, 0},
  {"VX_Aether",  {0.7f, 0.75f, 0.78f, 1},   {0.1f, 0.6f, 0.9f, 1},     {0.05f, 0.1f, 0.15f, 0.6f},
                 true,  true,  true,      280,  4000,  4110, "AllWheels",   1520, 1.22f, 4.7f,  1.98f, 1},
};
// clang-format on

struct WheelSpec {
  const char* name;
  int spokes;
  float spokeWidth;
  std::array<float, 4> rim, caliper;
  const char* currency;
  int price;
  cargen::SpokeStyle style = cargen::SpokeStyle::Straight;
};

// The first wheels of the catalogue, as designed; the rest follow from the tables in
// MoreWheels, so the catalogue grows by a name.
// clang-format off
const WheelSpec kWheels[] = {
  // name      spokes width   rim colour                 caliper colour          price (style)
  {"Classic",  5,  0.045f, {0.8f, 0.8f, 0.82f, 1},   {0.7f, 0.1f, 0.1f, 1},  "Gold",    0},
  {"Split",    6,  0.025f, {0.2f, 0.2f, 0.22f, 1},   {0.9f, 0.8f, 0.1f, 1},  "Gold",    2000, cargen::SpokeStyle::Twin},
  {"Turbine",  10, 0.02f,  {0.9f, 0.9f, 0.9f, 1},    {0.1f, 0.3f, 0.8f, 1},  "Gold",    3500, cargen::SpokeStyle::Curved},
  {"Star",     7,  0.035f, {0.6f, 0.45f, 0.2f, 1},   {0.1f, 0.1f, 0.1f, 1},  "Gold",    5000, cargen::SpokeStyle::Forked},
  {"Mesh",     12, 0.015f, {0.75f, 0.75f, 0.8f, 1},  {0.8f, 0.3f, 0.05f, 1}, "Diamond", 15},
  {"Blade",    3,  0.07f,  {0.1f, 0.1f, 0.1f, 1},    {0.1f, 0.7f, 0.3f, 1},  "Diamond", 30},
};
const char* const kMoreWheelNames[] = {
  "Vector", "Apex", "Cyclone", "Halo", "Ridge", "Comet", "Lattice", "Forge", "Pulse", "Orbit",
  "Talon", "Nova", "Crown", "Sable", "Flux", "Quartz", "Raptor", "Zenith", "Helix", "Ignis",
  "Vanta", "Aurora", "Tempest", "Solace"};
const int kMoreSpokes[] = {4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 3, 20};
const std::array<float, 4> kRimPalette[] = {
  {0.85f, 0.85f, 0.87f, 1}, {0.15f, 0.15f, 0.16f, 1}, {0.65f, 0.5f, 0.25f, 1},
  {0.35f, 0.37f, 0.4f, 1},  {0.9f, 0.9f, 0.9f, 1},    {0.55f, 0.1f, 0.1f, 1}};
const std::array<float, 4> kCaliperPalette[] = {
  {0.75f, 0.1f, 0.1f, 1}, {0.95f, 0.8f, 0.1f, 1}, {0.1f, 0.35f, 0.85f, 1},
  {0.1f, 0.1f, 0.1f, 1},  {0.2f, 0.7f, 0.3f, 1},  {0.9f, 0.4f, 0.05f, 1}, {0.6f, 0.2f, 0.8f, 1}};
// clang-format on

std::vector<WheelSpec> AllWheels() {
  std::vector<WheelSpec> all(std::begin(kWheels), std::end(kWheels));
  int i = 0;
  for (const char* name : kMoreWheelNames) {
    WheelSpec w;
    w.name = name;
    w.spokes = kMoreSpokes[i % std::size(kMoreSpokes)];
    w.spokeWidth = std::max(0.012f, 0.16f / static_cast<float>(w.spokes + 1));
    w.rim = kRimPalette[i % std::size(kRimPalette)];
    w.caliper = kCaliperPalette[(i * 3) % std::size(kCaliperPalette)];
    // Every fourth a diamond wheel; the gold ones dearer down the list.
    w.currency = i % 4 == 3 ? "Diamond" : "Gold";
    w.price = i % 4 == 3 ? 10 + 5 * (i / 4) : 1500 + 750 * i;
    // Styles cycle against the spoke counts, so no two wheels share both.
    w.style = static_cast<cargen::SpokeStyle>(i % 4);
    all.push_back(w);
    ++i;
  }
  return all;
}

struct RimSizeSpec {
  int inches;
  float scale;
};
const RimSizeSpec kRimSizes[] = {{17, 0.9f}, {18, 1.0f}, {19, 1.1f}, {20, 1.2f}};
constexpr int kDefaultRimSize = 1;

// Wheel geometry shared by every car: tyre outer radius and width, the rim's radius at scale 1.
constexpr float kWheelRadius = 0.34f;
constexpr float kTyreWidth = 0.24f;
constexpr float kRimRadius = 0.23f;

// ------------------------------------------------------------------ writing

fs::path gRoot;  // the content folder being written
int gFiles = 0;

void Write(const std::string& rel, const Json& j) {
  fs::path p = gRoot / rel;
  fs::create_directories(p.parent_path());
  std::ofstream out(p);
  // Meshes are long lists of numbers: one line each. Everything else is meant to be read.
  const bool mesh = j.contains("positions");
  out << (mesh ? j.dump() : j.dump(1)) << "\n";
  ++gFiles;
}

Json Color(const std::array<float, 4>& c) { return {c[0], c[1], c[2], c[3]}; }
Json V(float x, float y, float z) { return {x, y, z}; }

Json Material(const std::string& shader, const std::array<float, 4>& color,
              Json extra = Json::object()) {
  Json m = {{"type", "Material"}, {"shader", shader}, {"color", Color(color)}};
  for (auto& [k, v] : extra.items()) m[k] = v;
  return m;
}

Json Object(const std::string& name, Json components = Json::array(),
            Json children = Json::array()) {
  Json o = {{"name", name}};
  if (!components.empty()) o["components"] = std::move(components);
  if (!children.empty()) o["children"] = std::move(children);
  return o;
}

Json Renderer(const std::string& mesh, const std::string& material, bool shadows = true) {
  Json r = {{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", material}};
  if (!shadows) r["castShadows"] = false;
  return r;
}

// A part's mesh at each level of detail is named after the part, with a suffix for the coarser
// levels.
std::string MeshName(const std::string& part, cargen::Detail d) {
  return part + (d == cargen::Detail::Coarse ? "_Coarse" : d == cargen::Detail::Far ? "_Far" : "");
}

void WriteGlow() {
  // A soft disc for the LED underglow, white in the middle and clear at the edge; the
  // projector's material colour tints it.
  constexpr int n = 64;
  std::vector<unsigned char> px(n * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
      float d = std::sqrt(u * u + v * v);
      float a = d >= 1 ? 0 : (1 - d) * (1 - d);
      unsigned char* p = &px[static_cast<size_t>((y * n + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<unsigned char>(std::lround(a * 255));
    }
  fs::path file = gRoot / "Resources/VX_Assets/Cars/Textures/Glow.png";
  fs::create_directories(file.parent_path());
  if (!stbi_write_png(file.string().c_str(), n, n, 4, px.data(), n * 4))
    std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
  ++gFiles;
}

// ------------------------------------------------------------------ wheels and tyres

const std::string kRes = "Resources/";
const std::string kAssets = "VX_Assets/";

// The radius of the sphere the renderer bounds a mesh with: half its box's diagonal.
float SphereRadius(const MeshData& m) {
  V3 lo = m.pos.front(), hi = lo;
  for (const V3& p : m.pos) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  return cargen::Length(hi - lo) / 2;
}

// Writes a part's mesh at every level of detail, `build(mesh, level)` making each, and gives a
// renderer of the finest that draws the coarser ones where the part is small on screen: the
// renderer switches by its bounding sphere's share of the view's height, which is the outline of
// `radius` the switch is reckoned by (the part's own, or the whole car's for a body part) in
// pixels over 360 on a 720-pixel view, scaled by the sphere's radius over the outline's.
template <class Build>
Json PartRenderer(const std::string& mesh, const std::string& material, float radius,
                  cargen::DetailSwitch at, Build build, bool shadows = true) {
  Json coarser = Json::array();
  for (cargen::Detail d : cargen::kPartDetail) {
    MeshData m;
    build(m, d);
    Write(kRes + MeshName(mesh, d) + ".json", m.ToJson());
    if (d == cargen::Detail::Fine) {
      const float sphere = SphereRadius(m);
      for (float pixels : {at.coarse, at.far})
        coarser.push_back(
            {{"below",
              std::round(static_cast<double>(pixels / 360 * sphere / radius) * 1000) / 1000}});
      continue;
    }
    coarser[d == cargen::Detail::Coarse ? 0 : 1]["mesh"] = MeshName(mesh, d);
  }
  Json r = Renderer(mesh, material, shadows);
  r["coarserMeshes"] = coarser;
  return r;
}

std::string TireTemplate(int inches) { return kAssets + "Tires/Tire_" + std::to_string(inches); }

void WriteTires() {
  Write(kRes + kAssets + "Tires/Materials/Rubber.json",
        Material("Lit", {0.06f, 0.06f, 0.065f, 1}, {{"floats", {{"_Glossiness", 0.1}}}}));
  for (const RimSizeSpec& s : kRimSizes) {
    const float inner = kRimRadius * s.scale - 0.004f;
    const std::string mesh = kAssets + "Tires/Meshes/Tire_" + std::to_string(s.inches);
    Json root = Object("Tire_" + std::to_string(s.inches),
                       {PartRenderer(mesh, kAssets + "Tires/Materials/Rubber", kWheelRadius,
                                     cargen::kTyreSwitch, [&](MeshData& m, cargen::Detail d) {
                                       cargen::Tyre(m, inner, kWheelRadius, kTyreWidth, d);
                                     })});
    Write(kRes + TireTemplate(s.inches) + ".json", {{"type", "Template"}, {"root", root}});
  }
  Json list = Json::array();
  for (const RimSizeSpec& s : kRimSizes)
    list.push_back({{"scale", s.scale}, {"tire", TireTemplate(s.inches)}});
  Write(kRes + kAssets + "VX_RimSizes.json", {{"type", "VX_RimSize"}, {"sizeList", list}});
}

void WriteWheels() {
  // Shared by every wheel: the brake rotor and the caliper's shape.
  const std::string rotorMesh = kAssets + "Wheels/Meshes/Rotor";
  const std::string caliperMesh = kAssets + "Wheels/Meshes/Caliper";
  Write(kRes + kAssets + "Wheels/Materials/Rotor.json",
        Material("Lit", {0.45f, 0.45f, 0.47f, 1}, {{"floats", {{"_Metallic", 0.8}}}}));

  Json catalogue = Json::array();
  for (const WheelSpec& w : AllWheels()) {
    const std::string name = std::string("Wheel_") + w.name;
    // Named by its shape, so wheels that differ only in colour share one mesh.
    const std::string rimMesh = kAssets + "Wheels/Meshes/Rim_" + std::to_string(w.spokes) + "_" +
                                std::to_string(std::lround(w.spokeWidth * 1000)) + "_" +
                                std::to_string(static_cast<int>(w.style));
    const std::string mats = kAssets + "Wheels/Materials/" + name;
    Write(kRes + mats + "_Rim.json", Material("Lit", w.rim, {{"floats", {{"_Metallic", 0.9}}}}));
    Write(kRes + mats + "_Caliper.json", Material("Lit", w.caliper));

    // The rim faces outwards along -x (a left wheel as modelled; right wheel models are turned
    // round on the car): barrel, hub and spokes, radius kRimRadius at scale 1.
    Json rimObj =
        Object("Rim", {PartRenderer(rimMesh, mats + "_Rim", kRimRadius, cargen::kRoundSwitch,
                                    [&](MeshData& m, cargen::Detail d) {
                                      cargen::Rim(m, kRimRadius, kTyreWidth - 0.02f, w.spokes,
                                                  w.spokeWidth, w.style, d);
                                    })});
    rimObj["id"] = "rim";
    Json caliperObj = Object("Caliper", {PartRenderer(caliperMesh, mats + "_Caliper", 0.065f,
                                                      cargen::kCaliperSwitch, cargen::Caliper)});
    caliperObj["id"] = "caliper";
    // Clamping the rotor behind the axle, at 45 degrees up from the back.
    caliperObj["position"] = V(0.05f, 0.115f, -0.115f);
    caliperObj["rotation"] = V(-45, 0, 0);
    Json rotorObj = Object("Rotor", {PartRenderer(rotorMesh, kAssets + "Wheels/Materials/Rotor",
                                                  0.17f, cargen::kRoundSwitch, cargen::Rotor)});
    rotorObj["position"] = V(0.05f, 0, 0);
    Json disk = Object("Disk", Json::array(), {rotorObj, caliperObj});
    disk["id"] = "disk";
    Json tire = {{"id", "tire"},
                 {"name", "Tire"},
                 {"template", TireTemplate(kRimSizes[kDefaultRimSize].inches)}};
    Json root = Object(name,
                       {{{"type", "VX_Wheel"},
                         {"rim", "rim"},
                         {"caliper", "caliper"},
                         {"tire", "tire"},
                         {"disk", "disk"}}},
                       {rimObj, disk, tire});
    const std::string path = kAssets + "Wheels/" + name;
    Write(kRes + path + ".json", {{"type", "Template"}, {"root", root}});
    catalogue.push_back(
        {{"wheel", path}, {"price", {{"priceType", w.currency}, {"amount", w.price}}}});
  }
  Write(kRes + "WheelCatalog.json", {{"type", "WheelCatalog"}, {"wheels", catalogue}});
}

// ------------------------------------------------------------------ cars

void WriteShared() {
  Write(kRes + kAssets + "Meshes/Box.json", {{"type", "Mesh"}, {"shape", "box"}});
  Write(kRes + kAssets + "Meshes/Plane.json",
        {{"type", "Mesh"}, {"shape", "plane"}, {"width", 1}, {"depth", 1}});
  const std::string m = kRes + kAssets + "Cars/Materials/";
  Write(m + "Headlight.json", Material("Unlit", {1, 0.97f, 0.85f, 1}));
  Write(m + "BrakeLight.json",
        Material("Unlit", {1, 0.05f, 0.03f, 1}, {{"colors", {{"_EmissionColor", {1, 0, 0, 1}}}}}));
  Write(m + "Shadow.json", Material("UnlitTransparent", {0, 0, 0, 0.55f}));
  Write(m + "Tyre.json", Material("Lit", {0.06f, 0.06f, 0.065f, 1}));
  Write(m + "TailLight.json",
        Material("Lit", {0.45f, 0.03f, 0.03f, 1}, {{"floats", {{"_Glossiness", 0.9}}}}));
  Write(m + "Trim.json",
        Material("Lit", {0.045f, 0.045f, 0.05f, 1}, {{"floats", {{"_Glossiness", 0.35}}}}));
  WriteGlow();
}

void WriteCar(const CarSpec& c) {
  const std::string name = c.name;
  const float L = c.length, W = c.width;
  const std::string meshes = kAssets + "Cars/Meshes/" + name;
  const std::string mats = kAssets + "Cars/Materials/" + name;

  // The body's shapes follow the wheels as the physics below places them.
  const cargen::BodyDesign* design = cargen::FindDesign(name);
  if (!design) {
    std::fprintf(stderr, "no body design for %s\n", name.c_str());
    return;
  }
  cargen::BodyDesign look = *design;
  if (!c.spoiler) look.wing = cargen::Wing::None;
  const cargen::WheelPlaces wheels{L * 0.31f, -L * 0.3f, W / 2 - 0.12f, kWheelRadius};
  std::vector<cargen::BodyMeshes> levels;
  for (cargen::Detail d : cargen::kPartDetail)
    levels.push_back(cargen::BuildBody(look, L, W, wheels, d));
  const cargen::BodyMeshes& shapes = levels.front();
  // Every part of the body goes coarser with the whole car's outline.
  const float outline = SphereRadius(shapes.body);
  auto drawn = [&](const std::string& suffix, MeshData cargen::BodyMeshes::*piece,
                   const std::string& material, bool shadows = true) {
    return PartRenderer(
        meshes + suffix, material, outline, cargen::kBodySwitch,
        [&](MeshData& m, cargen::Detail d) { m = levels[static_cast<size_t>(d)].*piece; }, shadows);
  };

  Write(kRes + mats + "_Body.json",
        Material("Lit", c.body,
                 {{"floats", {{"_Glossiness", 0.55}, {"_ClearCoat", 1}, {"_UVSec", 1}}}}));
  Write(kRes + mats + "_Glass.json", Material("LitTransparent", c.glass));
  Write(kRes + mats + "_Matte.json",
        Material("Lit", c.matte, {{"floats", {{"_Glossiness", 0.2}}}}));
  if (c.interior) Write(kRes + mats + "_Interior.json", Material("Unlit", {1, 1, 1, 1}));
  if (c.led)
    Write(kRes + mats + "_LED.json",
          Material("Projector", {0, 0.6f, 1, 1},
                   {{"textures", {{"_MainTex", {{"texture", kAssets + "Cars/Textures/Glow"}}}}}}));

  const std::string box = kAssets + "Meshes/Box";
  Json children = Json::array();
  auto part = [&](const std::string& n, const std::string& id, Json renderer) {
    Json o = Object(n, {std::move(renderer)});
    o["id"] = id;
    return o;
  };
  using Meshes = cargen::BodyMeshes;
  children.push_back(part("Body", "body", drawn("_Body", &Meshes::body, mats + "_Body")));
  children.push_back(part("Glass", "glass", drawn("_Glass", &Meshes::glass, mats + "_Glass")));
  children.push_back(part("Matte", "matte", drawn("_Matte", &Meshes::matte, mats + "_Matte")));
  children.push_back(Object("Headlights", {drawn("_Headlights", &Meshes::headlights,
                                                 kAssets + "Cars/Materials/Headlight", false)}));
  children.push_back(Object("TailLights", {drawn("_TailLights", &Meshes::tailLights,
                                                 kAssets + "Cars/Materials/TailLight", false)}));
  children.push_back(
      Object("Trim", {drawn("_Trim", &Meshes::trim, kAssets + "Cars/Materials/Trim")}));
  if (c.interior) {
    // A lamp panel under the roof, seen through the glass.
    const float cabin = -L / 2 + L * (design->windscreen + design->rearWindow) / 2;
    Json in = part("Interior", "interior", Renderer(box, mats + "_Interior"));
    in["position"] = V(0, shapes.roofHeight - 0.06f, cabin);
    in["scale"] = V(W * 0.4f, 0.02f, L * (design->windscreen - design->rearWindow) * 0.4f);
    children.push_back(in);
  }
  // The cabin's collider; tagged like the car, as a contact names the collider's object.
  Json cabin = Object("Cabin", {{{"type", "BoxCollider"},
                                 {"center", V(0, 1.07f, -0.12f)},
                                 {"size", V(W - 0.3f, 0.44f, L * 0.42f)}}});
  cabin["tag"] = "Player";
  children.push_back(cabin);
  Json brakes = Object("BrakeLights");
  brakes["id"] = "brakes";
  brakes["shown"] = false;
  // Laid just over the tail lamps, so lit brakes light the lamps' whole shape.
  brakes["children"].push_back(Object(
      "BrakeLamps",
      {drawn("_BrakeLights", &Meshes::brakeLights, kAssets + "Cars/Materials/BrakeLight", false)}));
  children.push_back(brakes);
  Json shadow = Object(
      "Shadow", {Renderer(kAssets + "Meshes/Plane", kAssets + "Cars/Materials/Shadow", false)});
  shadow["id"] = "shadow";
  shadow["position"] = V(0, 0.02f, 0);
  shadow["scale"] = V(W + 0.5f, 1, L + 0.6f);  // the footprint and the soft edge past it
  children.push_back(shadow);
  if (c.led) {
    // Facing down (its forward axis) from under the floor.
    Json led = Object("LED", {{{"type", "Projector"},
                               {"material", mats + "_LED"},
                               {"orthographic", true},
                               {"orthographicSize", L / 2 + 0.4f},
                               {"aspectRatio", (W + 0.8f) / (L + 0.8f)},
                               {"nearClip", 0.05f},
                               {"farClip", 1.0f}}});
    led["id"] = "led";
    led["position"] = V(0, 0.32f, 0);
    led["rotation"] = V(90, 0, 0);
    children.push_back(led);
  }

  // Wheels: colliders hang from mounts; the models are where the wheels are drawn. The springs
  // give the body its bounce on its wheels, each as stiff as the weight it carries, so the car
  // sits level; half of critical damping, the same at every wheel (the suspension upgrade sets
  // all four from one); a travel that leaves room above the ride height for a kerb. The anti-roll
  // bars bring the roll in a 1 g corner to about three degrees.
  const float track = W / 2 - 0.12f, front = L * 0.31f, rear = -L * 0.3f;
  constexpr float kTravel = 0.35f;
  constexpr float kBounce = 1.2f;                                // hertz
  const float rate = (2 * kPi * kBounce) * (2 * kPi * kBounce);  // spring per kilogram carried
  const std::string drive = c.drive;
  // The weight sits over the driven wheels a little, as the engine does.
  const float weightForward = drive == "FrontWheels" ? 0.25f : drive == "RearWheels" ? -0.1f : 0;
  const float frontShare = (weightForward - rear) / (front - rear);
  auto springFor = [&](bool isFront) {
    const float carried = c.mass * (isFront ? frontShare : 1 - frontShare) / 2;
    return std::round(carried * rate / 100) * 100;
  };
  const float cornerMass = c.mass / 4;
  const float damper = std::round(std::sqrt(cornerMass * cornerMass * rate) / 10) * 10;
  const float rest = 9.81f / rate;  // spring compression at rest, the same at every wheel
  const float mountY = kWheelRadius + kTravel - rest;
  struct Corner {
    const char* key;
    float x, z;
  };
  const Corner corners[] = {
      {"FL", -track, front}, {"FR", track, front}, {"RL", -track, rear}, {"RR", track, rear}};
  Json colliders = Object("WheelColliders"), models = Object("Wheels");
  for (const Corner& k : corners) {
    Json wc = Object(std::string("Collider") + k.key,
                     {{{"type", "WheelCollider"},
                       {"radius", kWheelRadius},
                       {"suspensionDistance", kTravel},
                       {"suspensionSpring", {{"spring", springFor(k.z > 0)}, {"damper", damper}}},
                       {"forwardGrip", c.grip},
                       // The rear holds a little better than the front: the car understeers
                       // gently at the limit instead of spinning.
                       {"sidewaysGrip", c.grip * (k.z > 0 ? 0.95f : 1.05f)},
                       {"wheelModel", std::string("w") + k.key}}});
    wc["id"] = std::string("c") + k.key;
    wc["position"] = V(k.x, mountY, k.z);
    colliders["children"].push_back(wc);
    Json comps = Json::array();
    if (c.placeholderWheel == 1) comps.push_back(Renderer(box, kAssets + "Cars/Materials/Tyre"));
    Json m = Object(std::string("Wheel") + k.key, comps);
    m["id"] = std::string("w") + k.key;
    m["position"] = V(k.x, kWheelRadius, k.z);
    if (k.x > 0) m["rotation"] = V(0, 180, 0);  // right wheels face out the other way
    if (c.placeholderWheel == 1) m["scale"] = V(kTyreWidth, kWheelRadius * 2, kWheelRadius * 2);
    if (c.placeholderWheel == 2) {
      Json stand = Object("Placeholder", {Renderer(box, kAssets + "Cars/Materials/Tyre")});
      stand["scale"] = V(kTyreWidth, kWheelRadius * 2, kWheelRadius * 2);
      m["children"].push_back(stand);
    }
    models["children"].push_back(m);
  }
  children.push_back(colliders);
  children.push_back(models);

  // The handbrake is strong enough to lock the rear wheels. The brakes share out as the weight
  // does under hard braking.
  const float brakeBalance = std::round((frontShare + 0.16f) * 100) / 100;
  Json controller = {{"type", "VehicleController"},
                     {"wheelColliders", {"cFL", "cFR", "cRL", "cRR"}},
                     {"frontLeftWheelTransform", "wFL"},
                     {"frontRightWheelTransform", "wFR"},
                     {"rearLeftWheelTransform", "wRL"},
                     {"rearRightWheelTransform", "wRR"},
                     {"maximumSpeed", c.maxSpeed},
                     {"engineTorque", c.torque},
                     {"brakeTorque", c.brake},
                     {"handbrakeTorque", std::round(c.mass * 9.81f * kWheelRadius / 10) * 10},
                     {"brakeBalance", brakeBalance},
                     {"antiRoll", 12000},
                     {"driveType", c.drive}};
  Json carMod = {{"type", "VX_CarMod"},
                 {"carBody", "body"},
                 {"carGlass", "glass"},
                 {"carMatte", "matte"},
                 {"carInterior", c.interior ? Json("interior") : Json()},
                 {"brakeLightGroup", "brakes"},
                 {"shadow", "shadow"},
                 {"LED", c.led ? Json("led") : Json()}};
  Json root =
      Object(name,
             {{{"type", "RigidBody"},
               {"mass", c.mass},
               {"centerOfMass", V(0, 0.45f, weightForward)},
               {"angularDrag", 0.1f},
               {"interpolate", true},
               {"continuousCollision", true}},
              {{"type", "BoxCollider"}, {"center", V(0, 0.62f, 0)}, {"size", V(W, 0.5f, L)}},
              controller,
              carMod},
             children);
  root["tag"] = "Player";
  Write(kRes + kAssets + "Cars/" + name + ".json", {{"type", "Template"}, {"root", root}});
}

// ------------------------------------------------------------------ test ground

void WriteTestGround() {
  Write(kRes + kAssets + "Ground/Materials/Asphalt.json",
        Material("Lit", {0.22f, 0.22f, 0.24f, 1}));
  Write(kRes + kAssets + "Ground/Materials/Line.json", Material("Unlit", {0.9f, 0.9f, 0.9f, 1}));
  Json objects = Json::array();
  // A flat slab 400 m wide and 6 km long, its top at y = 0, the straight running along +z.
  Json ground =
      Object("Ground", {{{"type", "BoxCollider"}},
                        Renderer(kAssets + "Meshes/Box", kAssets + "Ground/Materials/Asphalt")});
  ground["position"] = V(0, -0.5f, 2500);
  ground["scale"] = V(400, 1, 6000);
  objects.push_back(ground);
  Json line = Object(
      "CentreLine", {Renderer(kAssets + "Meshes/Plane", kAssets + "Ground/Materials/Line", false)});
  line["position"] = V(0, 0.005f, 2500);
  line["scale"] = V(0.2f, 1, 6000);
  objects.push_back(line);
  Json sun = Object(
      "Sun", {{{"type", "Light"}, {"kind", "directional"}, {"intensity", 1.1}, {"shadows", true}}});
  sun["rotation"] = V(50, -30, 0);
  objects.push_back(sun);
  Json spawn = Object("SpawnPoint");
  objects.push_back(spawn);
  Json cam = Object("MainCamera", {{{"type", "Camera"}, {"main", true}, {"farClip", 1500}}});
  Json pivot = Object("Pivot", Json::array(), {cam});
  pivot["id"] = "pivot";
  Json rig = Object("CarCamera", {{{"type", "VehicleCamera"}, {"pivot", "pivot"}}}, {pivot});
  objects.push_back(rig);
  Write("Scenes/TestGround.json", {{"type", "Scene"}, {"objects", objects}});
}

}  // namespace

int main(int argc, char** argv) {
  if (vx::tools::AnsweredStandardFlag(argc, argv, "vx_cargen", "usage: vx_cargen <content dir>\n"))
    return 0;
  if (argc != 2) {
    std::fprintf(stderr, "usage: vx_cargen <content dir>\n");
    return 2;
  }
  gRoot = argv[1];
  WriteShared();
  WriteTires();
  WriteWheels();
  for (const CarSpec& c : kCars) WriteCar(c);
  WriteTestGround();
  Write(kRes + "VehicleSettings.json", {{"type", "VehicleSettings"},
                                        {"controllerType", "Mobile"},
                                        {"tiltSteering", false},
                                        {"steeringWheel", false}});
  std::printf("wrote %d files under %s\n", gFiles, gRoot.string().c_str());
  return 0;
}
