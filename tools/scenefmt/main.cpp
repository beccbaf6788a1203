// scenefmt: keeps the game's JSON files in the house layout (see scenefmt.h), or checks them.
#include <iostream>
#include <string>
#include <vector>

#include "tools/scenefmt/scenefmt.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return tl::scenefmt::Run(args, std::cout, std::cerr);
}
