#pragma once
// The save-file tool's commands, apart from main() so tests can run them in process:
//   show FILE          print the profile as JSON
//   write IN.json OUT  encode JSON into a save file
//   check FILE         tell whether the file decodes
//   --help, --version
// Returns the exit status: 0 done, 1 the file or JSON was refused (reason on `err`), 2 usage.
#include <ostream>
#include <span>
#include <string_view>

namespace vx::savejson {

int RunVxSave(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace vx::savejson
