#include "platform/failure.h"

#include <cctype>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tib {
namespace {

std::string describe(std::string_view action, std::string_view subject) {
  constexpr std::string_view hex_digits = "0123456789abcdef";
  std::string text = std::string(action) + ' ';
  for (const char character : subject) {
    const auto byte = static_cast<unsigned char>(character);
    if (std::iscntrl(byte) != 0) {
      text += {'\\', 'x', hex_digits[byte / 16], hex_digits[byte % 16]};
    } else {
      text += character;
    }
  }
  return text;
}

}  // namespace

void fail(std::string_view action, std::string_view subject, int error) {
  throw std::system_error(error, std::generic_category(), describe(action, subject));
}

void fail(std::string_view action, std::string_view subject, std::string_view cause) {
  throw std::runtime_error(describe(action, subject).append(": ").append(cause));
}

}  // namespace tib
