#pragma once
// A player's run into the city, played through the headless runner's script actions as an
// outside script plays it: lines with "+S" times, awaits on log lines, probes read back from the
// log. Each log line is stamped with the run time at which it first showed.
#include <sstream>

#include "PlayerRun.h"

namespace vx::test {

struct Probe {
  Vec3 at;
  float kmh = 0, yaw = 0;
};

class CityRun : public PlayerRun {
 protected:
  // A fresh player, the daily bonus collected, the garage open.
  void OpenGarage() {
    WriteSettings();
    ServeTime("2027-03-10T12:00:00Z");
    Launch();
    ASSERT_TRUE(Until([&] { return Shown("GarageCanvas/Popup/Close"); }));
    Press("GarageCanvas/Popup/Close");
  }
  // Plays `text` from now on until every line has run; any failed line fails the test. The
  // script's awaits bound its waits; `limit` (run time) only stops one that never ends.
  void Script(const std::string& text, double limit = 600) {
    std::string error;
    ASSERT_TRUE(app_->script().Parse(text, error)) << error;
    ASSERT_TRUE(Until(
        [&] {
          Stamp();
          return app_->script().finished() || app_->script().quitRequested();
        },
        limit))
        << "the script did not finish";
    EXPECT_EQ(app_->script().failedLines(), 0) << LastError();
  }
  void PlayToTheCity() {
    Script(R"(+0 press GarageCanvas/MainScreen/OwnedCar/Play
+0 await 30 City ready
)");
  }
  // The run time at which the `nth` line with this exact text showed, or -1.
  double When(const std::string& text, int nth = 0) {
    Stamp();
    for (const auto& [t, line] : stamped_)
      if (line == text && nth-- == 0) return t;
    return -1;
  }
  // Every "probe <path> ..." line so far, in order.
  std::vector<Probe> Probes(const std::string& path = "PlayerCar") {
    std::vector<Probe> out;
    const std::string head = "probe " + path + " ";
    for (const auto& l : engine().log().lines()) {
      if (!l.text.starts_with(head)) continue;
      std::istringstream in(l.text.substr(head.size()));
      Probe p;
      in >> p.at.x >> p.at.y >> p.at.z >> p.kmh >> p.yaw;
      out.push_back(p);
    }
    return out;
  }
  static float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

 private:
  void Stamp() {
    const auto& lines = engine().log().lines();
    if (stampedCount_ > lines.size()) stampedCount_ = 0;
    for (; stampedCount_ < lines.size(); ++stampedCount_)
      stamped_.emplace_back(engine().time().realTimeSinceLaunch(), lines[stampedCount_].text);
  }
  std::vector<std::pair<double, std::string>> stamped_;
  std::size_t stampedCount_ = 0;
};

}  // namespace vx::test
