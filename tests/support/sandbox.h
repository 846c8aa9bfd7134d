#pragma once

#include <filesystem>
#include <string>

namespace tib::test {

// Throws std::system_error, with errno, unless the system call succeeded.
void check(bool succeeded, const char* what);

void set_host_name(const std::string& name);

// "127.0.7.<last>": an address of the /24 that a search probes within a Sandbox.
std::string address(int last);

// Moves the calling thread, and all that it starts from then on, into a new network that has only
// loopback, where the host's name is address(37). Programs started there have no privileges, even
// for root. Throws if the system forbids this. Make the first one before starting any thread.
class Sandbox {
 public:
  Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;
  ~Sandbox();

  // A temporary directory, which goes with the sandbox.
  const std::filesystem::path& home() const { return home_; }

 private:
  std::filesystem::path home_;
};

}  // namespace tib::test
