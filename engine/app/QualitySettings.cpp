/*
 * Loads the list of quality levels on first need and keeps track of which one is in force. The
 * queries that depend on the list go through EnsureLoaded, after which the list holds at least one
 * level and current_ is a valid index into it. SetLevel changes the index and raises the revision,
 * which is how a change is noticed from outside.
 */
#include "engine/app/QualitySettings.h"

#include "engine/content/Resources.h"
#include "engine/core/Engine.h"

namespace vx {
namespace {

std::vector<QualityLevel> BuiltInLevels() {
  return {{"LOW", 0.7f, false, 0, 300, 0, 2, 60, false, false, 1, false, 0.5f},
          {"MID", 0.85f, true, 40, 600, 0, 4, 90, false, true, 2, false, 0.75f},
          {"HIGH", 1, true, 80, 1000, 4, 8, 150, true, true, 4, true, 1}};
}

}  // namespace

QualitySettings& QualitySettings::Of(Engine& engine) {
  if (auto* q = engine.system<QualitySettings>()) return *q;
  return engine.AddSystem<QualitySettings>(engine);
}

// The flag is set before any work because IndexOf, called further down, enters this function
// again; set later, the two would call each other without end.
void QualitySettings::EnsureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  std::string start;
  auto asset = engine_.resources().Load<QualityLevels>(kResource);
  if (asset) {
    for (const auto& l : asset->levels) {
      if (l.name.empty())
        engine_.log().Error("quality levels: a level without a name is left out");
      else
        levels_.push_back(l);
    }
    start = asset->start;
  }
  if (levels_.empty()) {
    engine_.log().Error("quality levels: none in \"" + std::string(kResource) +
                        "\", using the built-in LOW, MID and HIGH");
    levels_ = BuiltInLevels();
    // The start name belongs to the content that gave no usable level, so it is not looked up
    // among the built-in ones.
    start.clear();
  }
  // Without a usable start name the last level is in force: index 2, HIGH, for the built-in three.
  current_ = static_cast<int>(levels_.size()) - 1;
  if (!start.empty()) {
    int i = IndexOf(start);
    if (i >= 0)
      current_ = i;
    else
      engine_.log().Error("quality levels: no level named \"" + start + "\" to start with");
  }
}

const std::vector<QualityLevel>& QualitySettings::levels() {
  EnsureLoaded();
  return levels_;
}

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (const auto& l : levels()) out.push_back(l.name);
  return out;
}

int QualitySettings::currentIndex() {
  EnsureLoaded();
  return current_;
}

const QualityLevel& QualitySettings::current() {
  EnsureLoaded();
  return levels_[static_cast<std::size_t>(current_)];
}

int QualitySettings::IndexOf(std::string_view name) {
  EnsureLoaded();
  for (std::size_t i = 0; i < levels_.size(); ++i)
    if (levels_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool QualitySettings::SetLevel(int index, bool applyExpensiveChanges) {
  EnsureLoaded();
  if (index < 0 || index >= static_cast<int>(levels_.size())) {
    engine_.log().Error("quality levels: no level " + std::to_string(index));
    return false;
  }
  current_ = index;
  lastExpensive_ = applyExpensiveChanges;
  ++revision_;
  return true;
}

}  // namespace vx
