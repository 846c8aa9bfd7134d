#include "platform/descriptor.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tib {

bool Descriptor::close() { return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0; }

bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

std::size_t count_free_descriptors(std::size_t at_most) {
  rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  std::size_t count = 0;
  for (rlim_t fd = 0; fd < limit.rlim_cur && count < at_most; ++fd) {
    count += is_open(static_cast<int>(fd)) ? 0U : 1U;
  }
  return count;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace tib
