#include "delivery.h"

#include <string>
#include <vector>

#include "config.h"
#include "device.h"
#include "platform/output.h"

namespace tib {
namespace {

constexpr std::size_t color_digits = 6;

// Six lowercase hexadecimal digits, which one line feed may follow.
bool is_color(std::string_view text) {
  if (text.ends_with('\n')) {
    text.remove_suffix(1);
  }
  return text.size() == color_digits &&
         text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

void set_pixels(std::string_view color) {
  if (!is_color(color)) {
    print_line(std::string(color) + " not a valid hex color code");
    return;
  }
  std::vector<PI> pi_list = load_config();
  for (PI& pi : pi_list) {
    pi.connect();
    pi.send(color);
    pi.disconnect();
  }
}

}  // namespace tib
