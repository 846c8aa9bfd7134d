#include "platform/output.h"

#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/descriptor.h"

namespace tib {
namespace {

constexpr int lost_output_status = 120;

std::atomic<bool> output_lost = false;
std::mutex standard_output_mutex;

iovec piece(std::string_view text) { return {const_cast<char*>(text.data()), text.size()}; }

}  // namespace

void print_line(std::string_view text) {
  const std::string line = std::string(text) + '\n';
  const std::scoped_lock lock(standard_output_mutex);
  if (!output_lost && !write_all(STDOUT_FILENO, line)) {
    output_lost = true;
    const std::string cause = std::generic_category().message(errno);
    print_diagnostic("cannot write to standard output: " + cause);
  }
}

void print_diagnostic(std::string_view text) {
  // Joining the pieces would allocate, which a signal handler must not do.
  constexpr std::string_view prefix = "tib: ";
  const std::array line = {piece(prefix), piece(text), piece("\n")};
  const auto length = static_cast<ssize_t>(prefix.size() + text.size() + 1);
  if (::writev(STDERR_FILENO, line.data(), line.size()) != length) {
    output_lost = true;
  }
}

int exit_status(int status) { return output_lost ? lost_output_status : status; }

}  // namespace tib
