#include "platform/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/descriptor.h"
#include "platform/failure.h"
#include "platform/output.h"

namespace tib {
namespace {

std::string_view started_as;
bool interrupts_ignored = false;

void end_by_interrupt(int /*signal*/) {
  print_diagnostic("interrupted");
  std::_Exit(exit_status(EXIT_FAILURE));
}

void set_up_signals() {
  // A closed pipe and a limit on file sizes are to fail the write, not to kill the process.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  struct sigaction action{};
  ::sigaction(SIGINT, nullptr, &action);
  interrupts_ignored = action.sa_handler == SIG_IGN;
  if (!interrupts_ignored) {
    action.sa_handler = end_by_interrupt;
    ::sigaction(SIGINT, &action, nullptr);
  }
}

// The next socket or file would take the number of a closed stream, and receive its lines. The
// placeholder is read-only, so that writing to the stream still fails.
void reserve_standard_streams() {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (!is_open(stream) && ::open("/dev/null", O_RDONLY) < 0) {
      fail("cannot open", "/dev/null");
    }
  }
}

}  // namespace

std::vector<std::string_view> start_process(int argc, char** argv) {
  set_up_signals();
  reserve_standard_streams();
  if (argc == 0) {
    return {};
  }
  started_as = argv[0];
  return {argv + 1, argv + argc};
}

std::string_view invocation_name() { return started_as; }

InterruptDelay::InterruptDelay() {
  sigset_t delayed;
  sigemptyset(&delayed);
  for (const int signal : {SIGINT, SIGHUP, SIGTERM}) {
    sigaddset(&delayed, signal);
  }
  ::pthread_sigmask(SIG_BLOCK, &delayed, &previous_mask_);
}

InterruptDelay::~InterruptDelay() { ::pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr); }

bool InterruptDelay::interrupt_waiting() {
  // Even an ignored signal shows as pending while it is blocked.
  sigset_t waiting;
  return !interrupts_ignored && ::sigpending(&waiting) == 0 && sigismember(&waiting, SIGINT) == 1;
}

}  // namespace tib
