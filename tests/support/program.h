// Runs the built tib as a process.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/descriptor.h"
#include "support/sandbox.h"

namespace tib::test {

struct Outcome {
  int status = 0;  // The exit status, or minus the signal that killed the process.
  std::string out{};
  std::string err{};

  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const Outcome& outcome);

// What one read of a pipe or FIFO gives; empty at its end.
std::string read_waiting(int fd);

struct Launch {
  std::string name = "tib";
  bool set_home = true;  // HOME is the sandbox's, unless `environment` has one.
  std::map<std::string, std::string> environment{};
  std::function<void()> before_exec{};  // Runs after fork: it may make system calls only.
};

class Program {
 public:
  // Starts tib in the sandbox's home directory.
  Program(const Sandbox& sandbox, std::vector<std::string> arguments, Launch launch = {});
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();

  void send_signal(int signal) const;
  void await_stop() const;
  Outcome wait();

  // Known after wait().
  long peak_resident_kib() const { return usage_.ru_maxrss; }

 private:
  pid_t pid_ = 0;
  Descriptor out_;
  Descriptor err_;
  rusage usage_{};
};

}  // namespace tib::test
