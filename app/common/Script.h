#pragma once
// A scripted run: one action a line, "<time> <action> <args>", run in file order. A time is
// seconds of unscaled time since the run started (a paused game still follows its script), or
// "+S": S seconds after the previous line ran. A line is due at its time or as soon as the line
// before it has run, whichever is later. Blank lines and lines starting with # are skipped.
// Seconds are plain numbers from 0 up to kMaxSeconds; "nan", "inf" and the like are refused
// when the script is read.
//   await <seconds> <text>
//                         waits until a log line containing the text appears (lines logged
//                         since the previous line began count); after `seconds` without one it
//                         is an error and the run ends. The next line's "+S" counts from the
//                         moment the text appeared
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
// ("script line N (action): why") and counted; the run goes on with the next line, except after
// an await that timed out.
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
  bool finished() const { return next_ >= steps_.size() && !waiting_; }
  // When the last line runs if no await has to wait.
  double lastTime() const;

 private:
  struct Step {
    double seconds;
    bool relative;  // "+S": after the previous line
    std::string action;
    std::string args;
    int line;
    double awaitSeconds = 0;  // await: its time-out and text
    std::string awaitText;
  };
  // False while the await in progress has not seen its text.
  bool AwaitDone(Engine& engine, double now);

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::map<std::string, Action> actions_;
  bool quit_ = false;
  int failed_ = 0;
  double previousRanAt_ = 0;     // when the previous line ran (an await: when its text came)
  std::size_t previousLog_ = 0;  // the log's length when the previous line began
  bool waiting_ = false;
  std::size_t awaitFrom_ = 0;
  double awaitUntil_ = 0;
};

}  // namespace vx
