/*
 * Isolates the calling thread in network, host name and mount namespaces of its own, and provides
 * a temporary home directory. The constructor enters the namespaces first, through a user
 * namespace if it lacks the right, because the loopback and host name set afterwards must be the
 * private ones. Failed system calls surface as exceptions that carry errno.
 */
#include "support/sandbox.h"

#include <fcntl.h>
#include <linux/securebits.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "platform/descriptor.h"

namespace tib::test {
namespace {

bool write_setting(const char* path, const std::string& value) {
  const Descriptor file(::open(path, O_WRONLY));
  return file && write_all(file.get(), value);
}

// Maps the user and group to themselves, as in "1000 1000 1". Both ids are read before unshare,
// after which they are unmapped, and setgroups must be denied before an unprivileged process may
// write gid_map.
bool enter_user_namespace() {
  const std::string user = std::to_string(::geteuid());
  const std::string group = std::to_string(::getegid());
  return ::unshare(CLONE_NEWUSER) == 0 && write_setting("/proc/self/setgroups", "deny") &&
         write_setting("/proc/self/uid_map", user + ' ' + user + " 1") &&
         write_setting("/proc/self/gid_map", group + ' ' + group + " 1");
}

bool enter_namespaces() { return ::unshare(CLONE_NEWNET | CLONE_NEWUTS | CLONE_NEWNS) == 0; }

// A new network namespace starts with its loopback down. The socket serves only as a handle for
// the ioctl.
void bring_up_loopback() {
  const Descriptor control(::socket(AF_INET, SOCK_DGRAM, 0));
  ifreq request{};
  std::memcpy(request.ifr_name, "lo", sizeof "lo");
  request.ifr_flags = IFF_UP;
  check(::ioctl(control.get(), SIOCSIFFLAGS, &request) == 0, "bring up loopback");
}

}  // namespace

// Reads errno, so no other call may come between the one that failed and this.
void check(bool succeeded, const char* what) {
  if (!succeeded) {
    throw std::system_error(errno, std::generic_category(), what);
  }
}

void set_host_name(const std::string& name) {
  check(::sethostname(name.data(), name.size()) == 0, "sethostname");
}

std::string address(int last) { return "127.0.7." + std::to_string(last); }

Sandbox::Sandbox() {
  // Root has the right already, and so has a process that made a sandbox before.
  if (!enter_namespaces() && !(enter_user_namespace() && enter_namespaces())) {
    throw std::runtime_error(
        "cannot make a private network (" + std::generic_category().message(errno) +
        "): allow user namespaces, on Ubuntu with "
        "'sudo sysctl kernel.apparmor_restrict_unprivileged_userns=0'; see README.md");
  }
  // A new mount namespace can inherit shared propagation, which would carry later mounts outside.
  check(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "make mounts private");
  // From now on execve grants user id 0 no capabilities. The thread keeps those it holds, which
  // the next two steps need.
  check(::prctl(PR_SET_SECUREBITS, SECBIT_NOROOT) == 0, "withhold root's privileges");
  bring_up_loopback();
  set_host_name(address(37));

  std::string name =
      std::filesystem::absolute(std::filesystem::temp_directory_path() / "tib-XXXXXX");
  // mkdtemp writes the directory's real name over the X's in place.
  check(::mkdtemp(name.data()) != nullptr, "mkdtemp");
  home_ = name;
}

Sandbox::~Sandbox() {
  // With an error code, remove_all reports failures without throwing from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
}

}  // namespace tib::test
