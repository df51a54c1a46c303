/*
 * Turns a text of timed lines into steps and runs them against the engine as time moves on. Parse
 * checks the whole text before it replaces the stored steps, so a malformed line leaves the
 * earlier script in place. RunDue, meant to be called repeatedly with the current time, starts
 * steps in file order from next_ and finds their actions by name in actions_. An await sets
 * waiting_ and holds back the steps behind it until AwaitDone finds its text in the engine's log
 * or its time runs out. Added actions must be registered before Parse, which refuses names it does
 * not know.
 */
#include "app/common/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace vx {
namespace {

// Run time is a sum of float frame steps and lands a hair off exact times.
constexpr double kDueSlack = 1e-6;

// Reads the numbers of an action's arguments; false when there are fewer or they are not
// numbers. Extra words are left in `rest`.
bool Numbers(const std::string& args, std::vector<float>& out, std::size_t count,
             std::string* rest = nullptr) {
  std::istringstream in(args);
  out.clear();
  for (std::size_t i = 0; i < count; ++i) {
    std::string word;
    if (!(in >> word)) return false;
    float v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // The end-pointer test refuses trailing characters: "12px" converts to 12 but stops at the
    // 'p'.
    if (ec != std::errc() || p != word.data() + word.size() || !std::isfinite(v)) return false;
    out.push_back(v);
  }
  std::string tail;
  std::getline(in, tail);
  // The blank that ended the last number is still at the front of the tail, so " 3" becomes "3",
  // and a tail of blanks counts as no extra words.
  auto a = tail.find_first_not_of(" \t");
  tail = a == std::string::npos ? "" : tail.substr(a);
  if (rest)
    *rest = tail;
  else if (!tail.empty())
    return false;
  return true;
}

// The whole word has to be an integer of at least 0, so "", "2x", "-1" and a number too large for
// int are refused. `id` may be changed even when the result is false ("-1" writes -1), so use it
// only after true.
bool PointerId(const std::string& word, int& id) {
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), id);
  return ec == std::errc() && p == word.data() + word.size() && id >= 0;
}

}  // namespace

// Fills actions_ with the built-in actions; await is absent because Parse and RunDue handle it
// themselves. An action returns true, or sets `error` and returns false for RunDue to log and
// count. The quit action captures this, so the Script has to stay at its address while its actions
// can run.
Script::Script() {
  actions_["press"] = [](Engine& e, const std::string& path, std::string& error) {
    SceneObject* o = e.Find(path);
    if (!o) {
      error = "no shown object \"" + path + "\"";
      return false;
    }
    auto* button = o->Get<Button>();
    if (!button) {
      error = "\"" + path + "\" has no button";
      return false;
    }
    if (!button->HasAction()) {
      error = "\"" + path + "\" has no action" + (button->decorative ? " (decorative)" : "");
      return false;
    }
    // The button's own press: the same path a click from the pointer takes.
    button->Press();
    return true;
  };
  // touch <id> <began|moved|ended|cancelled> <x> <y>: one pointer event, in screen pixels
  // from the bottom-left corner (pointer 0 is the mouse).
  actions_["touch"] = [](Engine& e, const std::string& args, std::string& error) {
    std::istringstream in(args);
    std::string idWord, phase, rest;
    in >> idWord >> phase;
    std::getline(in, rest);
    int id = 0;
    std::vector<float> xy;
    // Numbers gets no `rest` here, so a third number is refused. A cancelled touch needs its two
    // coordinates as well, although PointerCancel is not given them.
    if (!PointerId(idWord, id) || !Numbers(rest, xy, 2)) {
      error = "expected \"touch <id> <began|moved|ended|cancelled> <x> <y>\"";
      return false;
    }
    Input& input = Input::Of(e);
    Vec2 at{xy[0], xy[1]};
    if (phase == "began")
      input.PointerDown(id, at);
    else if (phase == "moved")
      input.PointerMove(id, at);
    else if (phase == "ended")
      input.PointerUp(id, at);
    else if (phase == "cancelled")
      input.PointerCancel(id);
    else {
      error = "unknown phase \"" + phase + "\" (began, moved, ended or cancelled)";
      return false;
    }
    return true;
  };
  // tap <x> <y> [id]: down now, up a frame later: a click where it lands.
  actions_["tap"] = [](Engine& e, const std::string& args, std::string& error) {
    std::vector<float> xy;
    std::string rest;
    int id = 0;
    // Without a third word id stays 0. "100 200 1" leaves "1" in rest, while "100 200 1 2" leaves
    // "1 2", which PointerId refuses.
    if (!Numbers(args, xy, 2, &rest) || (!rest.empty() && !PointerId(rest, id))) {
      error = "expected \"tap <x> <y> [id]\"";
      return false;
    }
    Input::Of(e).Drag(id, {xy[0], xy[1]}, {xy[0], xy[1]}, 0);
    return true;
  };
  // drag <x0> <y0> <x1> <y1> <seconds> [id]: a finger moving in a straight line.
  actions_["drag"] = [](Engine& e, const std::string& args, std::string& error) {
    std::vector<float> v;
    std::string rest;
    int id = 0;
    if (!Numbers(args, v, 5, &rest) || v[4] < 0 || (!rest.empty() && !PointerId(rest, id))) {
      error = "expected \"drag <x0> <y0> <x1> <y1> <seconds> [id]\"";
      return false;
    }
    Input::Of(e).Drag(id, {v[0], v[1]}, {v[2], v[3]}, v[4]);
    return true;
  };
  // key <name> <down|up>
  actions_["key"] = [](Engine& e, const std::string& args, std::string& error) {
    std::istringstream in(args);
    std::string name, state, extra;
    in >> name >> state >> extra;
    // `extra` catches a third word, so "key w down now" is refused. The key's name is not checked
    // here.
    if (name.empty() || (state != "down" && state != "up") || !extra.empty()) {
      error = "expected \"key <name> <down|up>\"";
      return false;
    }
    if (state == "down")
      Input::Of(e).KeyDown(name);
    else
      Input::Of(e).KeyUp(name);
    return true;
  };
  actions_["log"] = [](Engine& e, const std::string& text, std::string&) {
    e.log().Info(text);
    return true;
  };
  // RunDue tests the flag before each step, so lines after quit do not run even when they are
  // already due.
  actions_["quit"] = [this](Engine&, const std::string&, std::string&) {
    quit_ = true;
    return true;
  };
}

bool Script::Parse(std::string_view text, std::string& error) {
  std::vector<Step> steps;
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  auto seconds = [&](const std::string& word, double& out) {
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    // from_chars takes "nan" and "inf".
    return ec == std::errc() && p == word.data() + word.size() && std::isfinite(out) && out >= 0 &&
           out <= kMaxSeconds;
  };
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    auto first = line.find_first_not_of(" \t\r");
    // Skipped lines have already advanced `number`, so errors and Step::line give the line's place
    // in the text, comments and blanks included.
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream ls(line);
    std::string at, action;
    ls >> at >> action;
    if (action.empty()) return fail("expected \"<seconds> <action> <args>\"");
    const bool relative = at.starts_with('+');
    double t = 0;
    // from_chars does not accept a leading '+', so it is cut off first: "+2.5" is relative with t
    // = 2.5.
    if (!seconds(relative ? at.substr(1) : at, t))
      return fail("the time \"" + at + "\" is not a number of seconds from 0 to " +
                  std::to_string(static_cast<int>(kMaxSeconds)) + ", or + and such a number");
    if (action != "await" && !actions_.count(action))
      return fail("unknown action \"" + action + "\"");
    std::string args;
    std::getline(ls, args);
    auto a = args.find_first_not_of(" \t");
    args = a == std::string::npos ? "" : args.substr(a);
    while (!args.empty() && (args.back() == '\r' || args.back() == ' ')) args.pop_back();
    Step step{t, relative, action, args, number, 0, {}};
    if (action == "await") {
      std::istringstream as(args);
      std::string limit;
      as >> limit;
      // Everything after the limit is the text, inner spaces included: "5 mission drive done"
      // gives 5 and "mission drive done". An empty text is refused because it would match any log
      // line.
      std::getline(as, step.awaitText);
      auto b = step.awaitText.find_first_not_of(" \t");
      step.awaitText = b == std::string::npos ? "" : step.awaitText.substr(b);
      if (!seconds(limit, step.awaitSeconds) || step.awaitText.empty())
        return fail("expected \"await <seconds> <text>\"");
    }
    steps.push_back(std::move(step));
  }
  steps_ = std::move(steps);
  // The run state starts afresh with the new steps, so failures or a pending await of the earlier
  // script do not carry over.
  next_ = 0;
  quit_ = false;
  failed_ = 0;
  previousRanAt_ = 0;
  previousLog_ = 0;
  waiting_ = false;
  return true;
}

bool Script::LoadFile(const std::string& path, std::string& error) {
  FileRead read = ReadWholeFile(path, kMaxScriptBytes);
  if (!read) {
    error = path + " " + read.why;
    return false;
  }
  return Parse(read.bytes, error);
}

// Follows the steps as if nothing waited: times 2, +3, 4 and +1 give 2, 5, 5 and 6, since an
// absolute time already passed does not move the clock back.
double Script::lastTime() const {
  double t = 0;
  for (const Step& s : steps_) t = s.relative ? t + s.seconds : std::max(t, s.seconds);
  return t;
}

// Searches the log from awaitFrom_, then moves awaitFrom_ to the log's end so the next call looks
// at new lines only. The await is step next_ - 1 because RunDue moves past it before waiting. The
// text is looked for before the limit is tested, so a line that arrives just in time for the last
// call still counts.
bool Script::AwaitDone(Engine& engine, double now) {
  const auto& lines = engine.log().lines();
  if (awaitFrom_ > lines.size()) awaitFrom_ = 0;  // the log was cleared
  const Step& s = steps_[next_ - 1];
  for (std::size_t i = awaitFrom_; i < lines.size(); ++i)
    if (lines[i].text.find(s.awaitText) != std::string::npos) {
      waiting_ = false;
      previousRanAt_ = now;
      return true;
    }
  awaitFrom_ = lines.size();
  if (now + kDueSlack < awaitUntil_) return false;
  waiting_ = false;
  ++failed_;
  quit_ = true;
  engine.log().Error("script line " + std::to_string(s.line) + " (await): no log line with \"" +
                     s.awaitText + "\" within " + std::to_string(s.awaitSeconds) +
                     " s; the run ends");
  return false;
}

// One call can run several steps: with now at 3, lines timed 1, 2 and 2.5 all run, in that order.
// previousRanAt_ becomes now rather than the due time, so a "+1" after them is due at 4.
void Script::RunDue(Engine& engine, double now) {
  while (!quit_) {
    if (waiting_ && !AwaitDone(engine, now)) return;
    if (next_ >= steps_.size()) return;
    const Step& s = steps_[next_];
    const double due = s.relative ? previousRanAt_ + s.seconds : s.seconds;
    if (due > now + kDueSlack) return;
    ++next_;
    const std::size_t logBefore = engine.log().lines().size();
    if (s.action == "await") {
      waiting_ = true;
      // Has to be read before previousLog_ is overwritten. If the previous action began with 40
      // log lines and wrote 3, the await begins at 43 but searches from 40, so it sees what that
      // action logged.
      awaitFrom_ = previousLog_;
      awaitUntil_ = now + s.awaitSeconds;
      previousLog_ = logBefore;
      continue;
    }
    previousLog_ = logBefore;
    previousRanAt_ = now;
    std::string error;
    // Parse has checked the name. For an unknown one, operator[] would insert an empty function,
    // and calling that throws.
    if (!actions_[s.action](engine, s.args, error)) {
      ++failed_;
      engine.log().Error("script line " + std::to_string(s.line) + " (" + s.action + "): " + error);
    }
  }
}

}  // namespace vx
