#pragma once

#include <string>
#include <vector>

namespace tib {

// Probes .0 to .254 of the /24 that the host's own name resolves to. Prints each device as it
// answers, and returns their addresses in ascending order.
std::vector<std::string> scan_for_pi();

}  // namespace tib
