/*
 * Starts the binary under test as a child process and collects its output, status and resource
 * usage. The constructor prepares arguments, environment and two pipes, then forks; the child
 * redirects its streams and execs from the sandbox's home. wait() drains both pipes to their end
 * before it reaps the child, while the destructor kills and reaps a child that nobody waited for.
 * Both go by pid_, which is positive only while a child is left to reap.
 */
#include "support/program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <iomanip>

namespace tib::test {
namespace {

// A sanitizer's finding must not pass for tib's own status 1.
const std::map<std::string, std::string> sanitizer_options = {
    {"ASAN_OPTIONS", "exitcode=99:verify_asan_link_order=0"},
    {"UBSAN_OPTIONS", "exitcode=99:halt_on_error=1"},
    {"TSAN_OPTIONS", "exitcode=99:halt_on_error=1:atexit_sleep_ms=0"},
};

// The pointers lead into `texts`, which must outlive them unchanged. The one extra element stays
// null and marks the end for execve.
std::vector<char*> null_terminated(std::vector<std::string>& texts) {
  std::vector<char*> pointers(texts.size() + 1);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    pointers[i] = texts[i].data();
  }
  return pointers;
}

// Returns the writing end.
Descriptor make_pipe(Descriptor& reading_end) {
  std::array<int, 2> ends{};
  check(::pipe2(ends.data(), O_CLOEXEC) == 0, "pipe");
  reading_end = Descriptor(ends[0]);
  return Descriptor(ends[1]);
}

void read_some(pollfd& pipe, std::string& text) {
  if (pipe.revents == 0) {
    return;
  }
  const std::string bytes = read_waiting(pipe.fd);
  text += bytes;
  // A readable pipe that gives no bytes has ended. poll skips a negative descriptor, and wait()
  // stops once both are negative.
  if (bytes.empty()) {
    pipe.fd = -1;
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const Outcome& outcome) {
  return stream << "status " << outcome.status << ", output " << std::quoted(outcome.out)
                << ", error " << std::quoted(outcome.err);
}

std::string read_waiting(int fd) {
  std::array<char, 4096> buffer{};
  const ssize_t count = ::read(fd, buffer.data(), buffer.size());
  check(count >= 0, "read");
  return {buffer.data(), static_cast<std::size_t>(count)};
}

Program::Program(const Sandbox& sandbox, std::vector<std::string> arguments, Launch launch) {
  arguments.insert(arguments.begin(), launch.name);
  // insert and emplace keep a key that is already there, so what the launch sets itself wins over
  // these defaults.
  launch.environment.insert(sanitizer_options.begin(), sanitizer_options.end());
  if (launch.set_home) {
    launch.environment.emplace("HOME", sandbox.home());
  }
  std::vector<std::string> environment;
  for (const auto& [name, value] : launch.environment) {
    environment.emplace_back(name).append("=").append(value);
  }
  const std::vector<char*> argv = null_terminated(arguments);
  const std::vector<char*> envp = null_terminated(environment);
  // Close-on-exec leaves tib only the dup2 copies of the writing ends. The parent's own close when
  // the constructor returns; if they stayed open, wait() would never see the pipes end.
  const Descriptor out = make_pipe(out_);
  const Descriptor err = make_pipe(err_);

  pid_ = ::fork();
  check(pid_ >= 0, "fork");
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Whoever started us may have left these ignored, which tib would inherit.
    for (const int signal : {SIGHUP, SIGINT, SIGPIPE, SIGTERM, SIGXFSZ}) {
      std::signal(signal, SIG_DFL);
    }
    ::dup2(out.get(), STDOUT_FILENO);
    ::dup2(err.get(), STDERR_FILENO);
    // Comes after the redirection, so that a hook can close stdout or stderr without dup2 opening
    // it again.
    if (launch.before_exec) {
      launch.before_exec();
    }
    // If chdir or execve fails, the child ends with status 127. _exit skips the exit handlers and
    // buffered output that fork copied from the parent.
    if (::chdir(sandbox.home().c_str()) == 0) {
      ::execve(TIB_BINARY, argv.data(), envp.data());
    }
    ::_exit(127);
  }
}

Program::~Program() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void Program::send_signal(int signal) const {
  check(pid_ > 0 && ::kill(pid_, signal) == 0, "kill");
}

// Asks for stops only, so the exit status is left for wait() to collect.
void Program::await_stop() const {
  siginfo_t info{};
  check(::waitid(P_PID, static_cast<id_t>(pid_), &info, WSTOPPED) == 0, "wait for a stop");
}

Outcome Program::wait() {
  Outcome outcome;
  std::array pipes = {pollfd{out_.get(), POLLIN, 0}, pollfd{err_.get(), POLLIN, 0}};
  // Both pipes are watched at once, since tib would block on a full one while the other was being
  // read to its end.
  while (pipes[0].fd >= 0 || pipes[1].fd >= 0) {
    check(::poll(pipes.data(), pipes.size(), -1) > 0, "poll");
    read_some(pipes[0], outcome.out);
    read_some(pipes[1], outcome.err);
  }
  int status = 0;
  // Clears pid_ first, so the destructor can't signal a process id that has been reaped and
  // perhaps reused.
  check(::wait4(std::exchange(pid_, 0), &status, 0, &usage_) > 0, "wait");
  // An exit with status 1 gives 1, and a death by SIGKILL gives -9.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return outcome;
}

}  // namespace tib::test
