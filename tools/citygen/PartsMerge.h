#pragma once
// The hand-authored pieces of the driving scene: scene-format files in tools/citygen/parts,
// read in file-name order. Their root objects are copied in that order; a root whose name an
// earlier part already used is merged into it: its components' fields are added to the earlier
// object's component of the same type (a component of a new type is appended) and its
// children are appended. That is how one part adds fields to an object another part defines.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/citygen/Json.h"

namespace citygen {

// The merged root objects; every fault of a part goes to `problems` as "<file>: <what>".
Json MergeParts(const std::filesystem::path& folder, std::vector<std::string>& problems);

// The component of `type` on the root object named `name`, or null.
Json* FindComponent(Json& roots, const std::string& name, const std::string& type);

// Every "id" in the object trees, in order; `problems` gets the ones used twice.
void CheckIds(const Json& roots, std::vector<std::string>& problems);

}  // namespace citygen
