#pragma once
// A scripted run: one action a line, "<seconds> <action> <args>", seconds counted in unscaled
// time since the run started (a paused game still follows its script). Blank lines and lines
// starting with # are skipped. A time is a plain number of seconds from 0 up to kMaxSeconds;
// "nan", "inf" and the like are refused when the script is read.
//   press <object path>   clicks the button on the shown object at that path; a button with
//                         no action (see Button) is an error
//   touch <id> <began|moved|ended|cancelled> <x> <y>
//                         one pointer event (screen pixels from the bottom-left; 0 = mouse)
//   tap <x> <y> [id]      a press and a release a frame later
//   drag <x0> <y0> <x1> <y1> <seconds> [id]
//                         a finger moving in a straight line, lifted at the end
//   key <name> <down|up>  a key ("up", "w", "space", "escape", ...)
//   log <text>            writes a marker line into the log
//   quit                  ends the run
// Other parts of the program add actions with AddAction. A line whose action fails is logged
// ("script line N (action): why") and counted; the run goes on with the next line.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class Engine;

class Script {
 public:
  using Action = std::function<bool(Engine&, const std::string& args, std::string& error)>;

  // About eleven days: past any run worth scripting, and far inside double precision.
  static constexpr double kMaxSeconds = 1e6;

  Script();
  void AddAction(std::string name, Action action) { actions_[std::move(name)] = std::move(action); }
  // Replaces the script; false (with the line's number in `error`) on a malformed line.
  bool Parse(std::string_view text, std::string& error);
  bool LoadFile(const std::string& path, std::string& error);
  // Runs every action due at `now`; failures are logged, counted and the run goes on.
  void RunDue(Engine& engine, double now);
  // Lines whose action failed so far; a scripted run with any is a failed run.
  int failedLines() const { return failed_; }
  bool quitRequested() const { return quit_; }
  bool finished() const { return next_ >= steps_.size(); }
  double lastTime() const { return steps_.empty() ? 0 : steps_.back().at; }

 private:
  struct Step {
    double at;
    std::string action;
    std::string args;
    int line;
  };
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::map<std::string, Action> actions_;
  bool quit_ = false;
  int failed_ = 0;
};

}  // namespace vx
