// The tinkerlab program: options, the host it runs on, and what it writes when it ends.
#pragma once

#include <string>
#include <vector>

namespace tl {
int RunProgram(const std::vector<std::string>& args);
}
