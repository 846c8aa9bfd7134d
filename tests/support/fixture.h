#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "pickle.h"
#include "support/program.h"
#include "support/sandbox.h"
#include "support/stand_in.h"

namespace tib::test {

namespace fs = std::filesystem;

inline std::string content_of(const fs::path& path) {
  std::ostringstream content;
  content << std::ifstream(path).rdbuf();
  return content.str();
}

inline void put_file(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << content;
}

// Returns the reading end.
inline Descriptor make_fifo(const fs::path& path) {
  fs::create_directories(path.parent_path());
  check(::mkfifo(path.c_str(), 0600) == 0, "mkfifo");
  return Descriptor(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

inline Outcome success(const std::string& out = "") { return {0, out, ""}; }

inline Outcome failure(const std::string& diagnostic, const std::string& out = "") {
  return {1, out, "tib: " + diagnostic + '\n'};
}

inline Launch with_limit(int resource, rlim_t value) {
  return {.before_exec = [=] {
    const rlimit limit{value, value};
    ::setrlimit(resource, &limit);
  }};
}

inline Launch with_closed(int stream) {
  return {.before_exec = [=] { ::close(stream); }};
}

// Tests of the built program, each in a sandbox of its own.
class ProgramTest : public testing::Test {
 protected:
  Outcome tib(const Texts& arguments, const Launch& launch = {}) const {
    return Program(sandbox, arguments, launch).wait();
  }

  void store(const Texts& addresses) const { put_file(config, pickle::encode(addresses)); }
  Texts stored() const { return pickle::decode(content_of(config)); }

  // After `after` calls, `call` fails; or, given a signal, that signal arrives just before it.
  // Until then, no probe times out.
  Launch with_fault(const std::string& call, int signal = 0, int after = 0) const {
    // Without privileges, tib may be unable to reach the build directory.
    fs::copy(FAULTS_LIBRARY, home / "faults.so", fs::copy_options::skip_existing);
    return {.environment = {{"LD_PRELOAD", "./faults.so"},
                            {"FAULT_CALL", call},
                            {"FAULT_SIGNAL", std::to_string(signal)},
                            {"FAULT_AFTER", std::to_string(after)}}};
  }

  Launch without_timeouts() const { return with_fault("none"); }

  // Returns once a connection attempt is waiting for its peer.
  static void await_unanswered_connect() {
    constexpr std::string_view syn_sent_to_port_5000 = ":1388 02 ";
    while (content_of("/proc/thread-self/net/tcp").find(syn_sent_to_port_5000) ==
           std::string::npos) {
      std::this_thread::yield();
    }
  }

  const Sandbox sandbox;
  const fs::path home = sandbox.home();
  const fs::path config = home / ".config/tib/tib.conf";
};

}  // namespace tib::test
