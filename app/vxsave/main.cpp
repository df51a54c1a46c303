// vxsave: look into or mend a save file. See VxSave.h for the commands.
#include <iostream>
#include <string_view>
#include <vector>

#include "app/vxsave/VxSave.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  return vx::savejson::RunVxSave(args, std::cout, std::cerr);
}
