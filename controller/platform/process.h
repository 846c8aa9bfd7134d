// The start of the process, and its signals.
//
// An interrupt (SIGINT) ends the run from within its handler, with a diagnostic and status 1. No
// flag has to be looked at before a blocking call, so no interrupt can slip in between the two;
// and as the handler never returns, no call has to be retried after EINTR.
#pragma once

#include <csignal>
#include <string_view>
#include <vector>

namespace tib {

// Sets up the signals and the standard streams. Returns the arguments after the invocation name.
std::vector<std::string_view> start_process(int argc, char** argv);

// The name of the program, exactly as it was started.
std::string_view invocation_name();

// Thrown to end the run early with status 0.
struct OrderlyEnd {};

// Makes an interrupt, a hang-up or a request to terminate wait until the end of the scope, which
// leaves time to clean up. Threads that are started within the scope never take these signals.
class InterruptDelay {
 public:
  InterruptDelay();
  InterruptDelay(const InterruptDelay&) = delete;
  InterruptDelay& operator=(const InterruptDelay&) = delete;
  ~InterruptDelay();

  static bool interrupt_waiting();

 private:
  sigset_t previous_mask_{};
};

}  // namespace tib
