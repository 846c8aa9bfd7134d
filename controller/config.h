// The stored list of devices. Only their addresses are kept, in the order given.
#pragma once

#include <filesystem>
#include <vector>

#include "device.h"

namespace tib {

// ~/.config/tib/tib.conf, with the home directory as it was at the first call.
const std::filesystem::path& config_path();

// Without a file, tells the user to search first and ends the run with status 0.
std::vector<PI> load_config(const std::filesystem::path& path = config_path());

// After a failure the previous list is still there.
void save_config(const std::vector<PI>& obj, const std::filesystem::path& path = config_path());

}  // namespace tib
