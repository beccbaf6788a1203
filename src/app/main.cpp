// Tinker Lab: hands-on science experiments for children.
#include "app/program.h"

int main(int argc, char** argv) { return tl::RunProgram(std::vector<std::string>(argv + 1, argv + argc)); }
