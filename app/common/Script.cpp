#include "app/common/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace vx {
namespace {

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
    if (ec != std::errc() || p != word.data() + word.size() || !std::isfinite(v)) return false;
    out.push_back(v);
  }
  std::string tail;
  std::getline(in, tail);
  auto a = tail.find_first_not_of(" \t");
  tail = a == std::string::npos ? "" : tail.substr(a);
  if (rest)
    *rest = tail;
  else if (!tail.empty())
    return false;
  return true;
}

bool PointerId(const std::string& word, int& id) {
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), id);
  return ec == std::errc() && p == word.data() + word.size() && id >= 0;
}

}  // namespace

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
  while (std::getline(in, line)) {
    ++number;
    auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream ls(line);
    std::string at, action;
    ls >> at >> action;
    double t = 0;
    auto [p, ec] = std::from_chars(at.data(), at.data() + at.size(), t);
    if (ec != std::errc() || p != at.data() + at.size() || action.empty()) {
      error = "line " + std::to_string(number) + ": expected \"<seconds> <action> <args>\"";
      return false;
    }
    // from_chars takes "nan" and "inf"; a NaN would also break the ordering below.
    if (!std::isfinite(t) || t < 0 || t > kMaxSeconds) {
      error = "line " + std::to_string(number) + ": the time \"" + at +
              "\" is not a number of seconds from 0 to " +
              std::to_string(static_cast<int>(kMaxSeconds));
      return false;
    }
    if (!actions_.count(action)) {
      error = "line " + std::to_string(number) + ": unknown action \"" + action + "\"";
      return false;
    }
    std::string args;
    std::getline(ls, args);
    auto a = args.find_first_not_of(" \t");
    args = a == std::string::npos ? "" : args.substr(a);
    while (!args.empty() && (args.back() == '\r' || args.back() == ' ')) args.pop_back();
    steps.push_back({t, action, args, number});
  }
  std::stable_sort(steps.begin(), steps.end(),
                   [](const Step& a, const Step& b) { return a.at < b.at; });
  steps_ = std::move(steps);
  next_ = 0;
  quit_ = false;
  failed_ = 0;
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

void Script::RunDue(Engine& engine, double now) {
  while (next_ < steps_.size() && steps_[next_].at <= now + 1e-9 && !quit_) {
    const Step& s = steps_[next_++];
    std::string error;
    if (!actions_[s.action](engine, s.args, error)) {
      ++failed_;
      engine.log().Error("script line " + std::to_string(s.line) + " (" + s.action + "): " + error);
    }
  }
}

}  // namespace vx
