#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "config.h"
#include "delivery.h"
#include "device.h"
#include "discovery.h"
#include "platform/output.h"
#include "platform/process.h"

namespace tib {
namespace {

void main(const std::vector<std::string_view>& arg) {
  const std::string_view command = arg.empty() ? "" : arg[0];
  if (command == "set") {
    if (arg.size() < 2) {
      print_line("color argument missing");
    } else {
      set_pixels(arg[1]);
    }
  } else if (command == "off") {
    set_pixels("000000");
  } else if (command == "search") {
    const std::vector<std::string> ip_list = scan_for_pi();
    save_config(std::vector<PI>(ip_list.begin(), ip_list.end()));
  } else if (command == "list") {
    for (const PI& pi : load_config()) {
      print_line(pi.text());
    }
  } else if (command == "music") {
    // Accepted, and does nothing.
  } else {
    print_line("tib [help|set|off|search|list]");
  }
}

}  // namespace
}  // namespace tib

int main(int argc, char** argv) {
  int status = EXIT_SUCCESS;
  try {
    const std::vector<std::string_view> arg = tib::start_process(argc, argv);
    tib::config_path();  // Fixes the path for the rest of the run.
    tib::main(arg);
  } catch (const tib::OrderlyEnd&) {
    // The user has been told why.
  } catch (const std::exception& failure) {
    tib::print_diagnostic(failure.what());
    status = EXIT_FAILURE;
  }
  return tib::exit_status(status);
}
