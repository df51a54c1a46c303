#include "app/common/Script.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"

namespace vx {

Script::Script() {
  actions_["press"] = [](Engine& e, const std::string& path, std::string& error) {
    SceneObject* o = e.Find(path);
    if (!o) {
      error = "no shown object \"" + path + "\"";
      return false;
    }
    // The button's own press operation: the same path a click from the pointer takes.
    if (!o->Call("Press")) {
      error = "\"" + path + "\" has no button";
      return false;
    }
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
    if (ec != std::errc() || p != at.data() + at.size() || t < 0 || action.empty()) {
      error = "line " + std::to_string(number) + ": expected \"<seconds> <action> <args>\"";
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
  return true;
}

bool Script::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), error);
}

void Script::RunDue(Engine& engine, double now) {
  while (next_ < steps_.size() && steps_[next_].at <= now + 1e-9 && !quit_) {
    const Step& s = steps_[next_++];
    std::string error;
    if (!actions_[s.action](engine, s.args, error))
      engine.log().Error("script line " + std::to_string(s.line) + " (" + s.action + "): " + error);
  }
}

}  // namespace vx
