/*
 * Reads the scene parts in a folder in sorted path order and joins their root objects into one
 * array, matched by name. The first part to name a root supplies it whole; later ones go through
 * MergeInto, which adds only components and children. A fault adds a line to problems and the work
 * goes on, so one run can report several, and the caller has to look at problems before relying on
 * the result. FindComponent and CheckIds then work on the merged roots.
 */
#include "tools/citygen/PartsMerge.h"

#include <algorithm>
#include <fstream>
#include <set>

namespace citygen {
namespace fs = std::filesystem;
namespace {

void MergeInto(Json& earlier, const Json& later, const std::string& file,
               std::vector<std::string>& problems) {
  const std::string name = later.value("name", "");
  for (auto it = later.begin(); it != later.end(); ++it) {
    const std::string& key = it.key();
    if (key == "name" || key == "comment") continue;
    if (key == "components") {
      Json& mine = earlier["components"];
      // Indexing a missing key creates a null member, which has to become an array before it is
      // searched.
      if (!mine.is_array()) mine = Json::array();
      for (const Json& c : it.value()) {
        auto same = std::find_if(mine.begin(), mine.end(), [&](const Json& m) {
          return m.value("type", "") == c.value("type", "");
        });
        if (same == mine.end()) {
          mine.push_back(c);
          continue;
        }
        // Fields are replaced whole and the others stay: {"type": "A", "x": 1, "y": 2} followed by
        // {"type": "A", "x": 5} leaves x = 5 and y = 2.
        for (auto f = c.begin(); f != c.end(); ++f) (*same)[f.key()] = f.value();
      }
    } else if (key == "children") {
      Json& mine = earlier["children"];
      if (!mine.is_array()) mine = Json::array();
      // Children aren't matched by name, so two parts that add the same child produce it twice.
      for (const Json& c : it.value()) mine.push_back(c);
    } else {
      problems.push_back(file + ": object \"" + name +
                         "\" is defined by an earlier part; only its \"components\" and "
                         "\"children\" can be added to, not \"" +
                         key + "\"");
    }
  }
}

void Ids(const Json& o, std::set<std::string>& seen, std::vector<std::string>& problems) {
  if (!o.is_object()) return;
  // The insert is part of the test: it records a new id and fails on one already seen. The set is
  // shared by all roots, so ids must be unique across the whole scene.
  if (o.contains("id") && o["id"].is_string() && !seen.insert(o["id"].get<std::string>()).second)
    problems.push_back("id \"" + o["id"].get<std::string>() + "\" is used twice");
  if (o.contains("children") && o["children"].is_array())
    for (const Json& c : o["children"]) Ids(c, seen, problems);
}

}  // namespace

Json MergeParts(const fs::path& folder, std::vector<std::string>& problems) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  // A directory is listed in no fixed order. Sorting decides which part counts as the earlier one
  // and so whose fields win.
  std::sort(files.begin(), files.end());
  Json roots = Json::array();
  for (const fs::path& p : files) {
    const std::string file = p.filename().string();
    std::ifstream in(p);
    // The last argument turns exceptions off, so broken JSON comes back as a discarded value and
    // is reported below.
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
      problems.push_back(file + ": not a scene file ({\"type\": \"Scene\", \"objects\": [...]})");
      continue;
    }
    for (const Json& o : j["objects"]) {
      if (!o.is_object() || !o.contains("name") || !o["name"].is_string()) {
        problems.push_back(file + ": a root object without a name");
        continue;
      }
      auto earlier = std::find_if(roots.begin(), roots.end(),
                                  [&](const Json& r) { return r["name"] == o["name"]; });
      if (earlier == roots.end())
        roots.push_back(o);
      else
        MergeInto(*earlier, o, file, problems);
    }
  }
  return roots;
}

// The pointer leads into roots, so it may dangle once roots or components are added or removed. It
// is null when nothing matches.
Json* FindComponent(Json& roots, const std::string& name, const std::string& type) {
  for (Json& r : roots) {
    if (r.value("name", "") != name || !r.contains("components")) continue;
    for (Json& c : r["components"])
      if (c.value("type", "") == type) return &c;
  }
  return nullptr;
}

void CheckIds(const Json& roots, std::vector<std::string>& problems) {
  std::set<std::string> seen;
  for (const Json& r : roots) Ids(r, seen, problems);
}

}  // namespace citygen
