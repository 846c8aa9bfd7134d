#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace tib {

// Owns a file descriptor, or nothing when made from the -1 of a failed call.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() { close(); }

  explicit operator bool() const { return fd_ >= 0; }
  int get() const { return fd_; }

  // False, with errno set, when the system reports an error. The descriptor is gone either way.
  bool close();

 private:
  int fd_;
};

bool is_open(int fd);

// How many more descriptors the process may open, counted no further than `at_most`.
std::size_t count_free_descriptors(std::size_t at_most);

// False, with errno set, when not all of the bytes could be written.
[[nodiscard]] bool write_all(int fd, std::string_view bytes);

}  // namespace tib
