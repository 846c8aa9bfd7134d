#include "config.h"

#include <optional>
#include <string>

#include "pickle.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/output.h"
#include "platform/process.h"

namespace tib {

const std::filesystem::path& config_path() {
  static const std::filesystem::path path = [] {
    std::string home = home_directory().value_or("~");
    while (home.ends_with('/')) {
      home.pop_back();
    }
    return home + "/.config/tib/tib.conf";
  }();
  return path;
}

std::vector<PI> load_config(const std::filesystem::path& path) {
  const std::optional<std::string> bytes = read_file(path);
  if (!bytes) {
    print_line("Config does not exist. Run " + std::string(invocation_name()) + " search.");
    throw OrderlyEnd();
  }
  try {
    const std::vector<std::string> ip_list = pickle::decode(*bytes);
    return std::vector<PI>(ip_list.begin(), ip_list.end());
  } catch (const pickle::DecodeError& damage) {
    fail("cannot read", path.native(), "Damaged file (" + std::string(damage.what()) + ')');
  }
}

void save_config(const std::vector<PI>& obj, const std::filesystem::path& path) {
  std::vector<std::string> ip_list;
  ip_list.reserve(obj.size());
  for (const PI& pi : obj) {
    ip_list.push_back(pi.ip);
  }
  make_directories(path.parent_path());
  write_file(path, pickle::encode(ip_list));
}

}  // namespace tib
