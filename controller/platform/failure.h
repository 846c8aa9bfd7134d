// Failures read "<action> <subject>: <cause>". The subject is a path, an address or a host name;
// it comes from outside, so its control characters are escaped to keep the message on one line.
#pragma once

#include <cerrno>
#include <string_view>

namespace tib {

// Throws std::system_error.
[[noreturn]] void fail(std::string_view action, std::string_view subject, int error = errno);

// Throws std::runtime_error, for a cause that has no error number.
[[noreturn]] void fail(std::string_view action, std::string_view subject, std::string_view cause);

}  // namespace tib
