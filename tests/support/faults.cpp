// Preloaded into tib, this makes one library call go wrong at an exact point of the run:
//
//   FAULT_CALL    the function's name
//   FAULT_AFTER   how many calls of it go through first
//   FAULT_SIGNAL  a signal that arrives just before each later call, or 0 to make those calls fail
//
// No wait times out before that point, so the run reaches it in the same state on a slow machine.

#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::atomic<bool> fault_has_come = false;

std::string setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool fails(std::string_view call) {
  static std::atomic<int> calls = 0;
  if (call != setting("FAULT_CALL") || calls++ < std::stoi(setting("FAULT_AFTER"))) {
    return false;
  }
  const int signal = std::stoi(setting("FAULT_SIGNAL"));
  if (signal) {
    std::raise(signal);
  } else {
    errno = EIO;
  }
  fault_has_come = true;
  return signal == 0;
}

template <typename Result, typename... Arguments>
Result intercept(const char* call, Result failure, Arguments... arguments) {
  const auto real = reinterpret_cast<Result (*)(Arguments...)>(::dlsym(RTLD_NEXT, call));
  return fails(call) ? failure : real(arguments...);
}

}  // namespace

extern "C" {

int close(int fd) { return intercept("close", -1, fd); }

int connect(int fd, const sockaddr* addr, socklen_t len) {
  return intercept("connect", -1, fd, addr, len);
}

int fsync(int fd) { return intercept("fsync", -1, fd); }

int poll(pollfd* fds, nfds_t nfds, int timeout) {
  int ready = 0;
  do {
    ready = intercept("poll", -1, fds, nfds, timeout);
  } while (ready == 0 && !fault_has_come);
  return ready;
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*routine)(void*),
                   void* arg) noexcept {
  return intercept("pthread_create", EAGAIN, thread, attr, routine, arg);
}

int pthread_join(pthread_t th, void** thread_return) {
  return intercept("pthread_join", EINVAL, th, thread_return);
}

ssize_t recv(int fd, void* buf, size_t n, int flags) {
  return intercept("recv", ssize_t{-1}, fd, buf, n, flags);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): one of them is "new"
int rename(const char* from, const char* to) noexcept { return intercept("rename", -1, from, to); }

ssize_t send(int fd, const void* buf, size_t n, int flags) {
  return intercept("send", ssize_t{-1}, fd, buf, n, flags);
}

ssize_t write(int fd, const void* buf, size_t n) {
  return intercept("write", ssize_t{-1}, fd, buf, n);
}
}
