#pragma once
// The driving scene's two hand-authored parts (driving and missions) merged the way citygen
// merges them, headless, on the flat ground of the driving tests, with mission zones a test
// lays out itself in place of the city's. Test missions and their extension templates are
// files under the scratch content's "Test/" and "VX_Mission Extensions/" folders; everything
// else is the real content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driving/VX_AreaMission.h"
#include "engine/content/Json.h"
#include "platform/vehicle/VehicleController.h"
#include "tests/driving/CityFixture.h"

namespace vx::test {

class MissionFixture : public CityFixture {
 protected:
  MissionFixture() {
    // The real resources folder by folder, so the test can add folders and extensions.
    const fs::path real = fs::path(VX_CONTENT_DIR) / "Resources";
    const fs::path res = content() / "Resources";
    fs::remove(res);
    fs::create_directories(res / "Test");
    fs::create_directories(res / "VX_Mission Extensions");
    for (auto& e : fs::directory_iterator(real))
      if (e.path().filename() != "VX_Mission Extensions")
        fs::create_directory_symlink(e.path(), res / e.path().filename());
    for (auto& e : fs::directory_iterator(real / "VX_Mission Extensions"))
      fs::create_symlink(e.path(), res / "VX_Mission Extensions" / e.path().filename());
  }

  // A resource of the test: "Test/<name>" or "VX_Mission Extensions/<name>".
  void Resource(const std::string& path, const Json& j) {
    std::ofstream(content() / "Resources" / (path + ".json")) << j.dump(1);
  }
  // A mission asset "Test/<name>" of `kind` with the fields in `extra`.
  void Mission(const std::string& name, const std::string& kind, int id, Json extra = {}) {
    Json m = {{"type", "VX_Mission"},
              {"missionType", kind},
              {"ID", id},
              {"displayName", name},
              {"displayDetails", "The " + name + " test."},
              {"reward", {{"priceType", "Gold"}, {"amount", 100 * id}}}};
    for (auto& [k, v] : extra.items()) m[k] = v;
    Resource("Test/" + name, m);
  }
  // Checkpoint gates of the real gate template at these points, facing +x.
  void Route(const std::string& name, const std::vector<Vec3>& gates) {
    Json children = Json::array();
    for (std::size_t i = 0; i < gates.size(); ++i)
      children.push_back({{"name", "Checkpoint" + std::to_string(i + 1)},
                          {"template", "Missions/Parts/Gate"},
                          {"position", {gates[i].x, gates[i].y, gates[i].z}},
                          {"rotation", {0, 90, 0}}});
    Resource("VX_Mission Extensions/" + name,
             {{"type", "Template"}, {"root", {{"name", name}, {"children", children}}}});
  }
  // A zone object for mission "Test/<mission>" standing at `at`, facing +x; speed cameras
  // get the camera's sphere, the others the offer box with a start point of their own.
  static Json Zone(const std::string& name, const std::string& mission, Vec3 at, bool camera) {
    Json z = {
        {"name", name}, {"id", name}, {"position", {at.x, at.y, at.z}}, {"rotation", {0, 90, 0}}};
    Json area = {{"type", "VX_AreaMission"}, {"mission", "Test/" + mission}};
    if (camera) {
      z["components"] = {area, {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 6}}};
    } else {
      area["startPosition"] = name + "Start";
      z["components"] = {area,
                         {{"type", "BoxCollider"},
                          {"isTrigger", true},
                          {"center", {0, 2, 0}},
                          {"size", {10, 4, 10}}}};
      z["children"] = {{{"name", "Start"}, {"id", name + "Start"}}};
    }
    return z;
  }

  // The city of the two parts with `zones` (offer zones) and `cameras` (speed cameras) under
  // MissionZones in place of the real ones.
  void WriteMissionCity(const std::vector<Json>& zones, const std::vector<Json>& cameras = {}) {
    WriteCity();
    Json city = Json::parse(std::ifstream(content() / "Scenes/City.json"));
    Json part =
        Json::parse(std::ifstream(fs::path(VX_SOURCE_DIR) / "tools/citygen/parts/Missions.json"));
    Json& objects = city["objects"];
    Json ids = Json::array(), camIds = Json::array();
    Json all = Json::array();
    for (auto& z : zones) ids.push_back(z["id"]), all.push_back(z);
    for (auto& z : cameras) camIds.push_back(z["id"]), all.push_back(z);
    for (Json o : part["objects"]) {
      if (o["name"] == "MissionZones") o["children"] = all;
      if (o["name"] == "MissionSigns") o["children"] = Json::array();
      if (o["name"] != "GAME") {
        objects.push_back(o);
        continue;
      }
      Json fields = o["components"][0];
      fields["allAreaMissions"] = ids;
      fields["allSpeedCams"] = camIds;
      for (Json& g : objects)
        if (g["name"] == "GAME")
          for (Json& c : g["components"])
            if (c["type"] == "VX_GameManager")
              for (auto& [k, v] : fields.items())
                if (k != "type") c[k] = v;
    }
    Write("Scenes/City.json", city.dump(1));
  }

  // The city with its overlay lifted and the car on its wheels.
  VX_GameManager& Ready() {
    VX_GameManager& g = OpenCity();
    FramesUntil([&] { return g.cityReady(); });
    EXPECT_TRUE(g.cityReady());
    Seconds(0.5);
    return g;
  }
  VehicleController& Car() { return *Game()->currentCarController; }
  // Puts the car upright at a point, at rest, so its body meets whatever trigger is there.
  void PutCar(Vec3 at, float heading = 90) {
    SceneObject& p = engine_->CreateObject("Marker");
    p.transform().SetPosition(at);
    p.transform().SetEulerAngles({0, heading, 0});
    Car().ResetCarToTransform(p.transform());
    engine_->Destroy(&p);
    Frames(3);
  }
  double Now() const { return engine_->time().time(); }
  bool Logged(const std::string& line) const {
    for (auto& l : engine_->log().lines())
      if (l.text == line) return true;
    return false;
  }
};

}  // namespace vx::test
