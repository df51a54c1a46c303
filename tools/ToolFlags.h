#pragma once
// --help and --version for the content generators, which take nothing else but their folder.
#include <cstdio>
#include <cstring>

namespace vx::tools {

// True when the first argument was --help (the usage goes to stdout) or --version; the tool
// then exits 0.
inline bool AnsweredStandardFlag(int argc, char** argv, const char* name, const char* usage) {
  if (argc != 2) return false;
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(usage, stdout);
    return true;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", name, VX_VERSION);
    return true;
  }
  return false;
}

}  // namespace vx::tools
