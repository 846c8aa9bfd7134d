#include "platform/network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <climits>

#include "platform/failure.h"

namespace tib {

std::string resolve_own_name() {
  std::array<char, HOST_NAME_MAX + 1> name{};
  if (::gethostname(name.data(), name.size()) != 0) {
    fail("cannot read", "the host name");
  }

  addrinfo wanted{};
  wanted.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (const int error = ::getaddrinfo(name.data(), nullptr, &wanted, &found)) {
    if (error == EAI_SYSTEM) {
      fail("cannot resolve", name.data());
    }
    fail("cannot resolve", name.data(), ::gai_strerror(error));
  }
  const in_addr address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  ::freeaddrinfo(found);

  std::array<char, INET_ADDRSTRLEN> text{};
  return ::inet_ntop(AF_INET, &address, text.data(), text.size());
}

TcpSocket::TcpSocket(std::string ip, std::uint16_t port)
    : ip_(std::move(ip)), port_(port), socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
  check(socket_.get() >= 0, "cannot create a socket for");
}

// The waiting is done with poll: SO_SNDTIMEO runs on a coarse timer, some 20 ms over each time.
void TcpSocket::set_timeout(std::chrono::milliseconds timeout) {
  check(::fcntl(socket_.get(), F_SETFL, O_NONBLOCK) == 0, "cannot set a time-out for");
  timeout_ = timeout;
}

void TcpSocket::connect() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  // inet_pton would stop at a NUL, and overlook whatever stands after it.
  if (ip_.find('\0') != std::string::npos ||
      ::inet_pton(AF_INET, ip_.c_str(), &address.sin_addr) != 1) {
    fail("cannot connect to", peer(), "Not an IPv4 address");
  }
  const int result =
      ::connect(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  check(result == 0 || (errno == EINPROGRESS && finish_connecting()), "cannot connect to");
}

void TcpSocket::send(std::string_view bytes) {
  check(wait_until_ready(POLLOUT) && ::send(socket_.get(), bytes.data(), bytes.size(), 0) >= 0,
        "cannot send to");
}

std::string TcpSocket::receive(std::size_t max_size) {
  std::string bytes(max_size, '\0');
  const ssize_t count =
      wait_until_ready(POLLIN) ? ::recv(socket_.get(), bytes.data(), bytes.size(), 0) : -1;
  check(count >= 0, "cannot receive from");
  bytes.resize(static_cast<std::size_t>(count));
  return bytes;
}

void TcpSocket::close() { check(socket_.close(), "cannot close the connection to"); }

bool TcpSocket::wait_until_ready(short event) const {
  if (!timeout_) {
    return true;  // The operation itself will block.
  }
  pollfd request{socket_.get(), event, 0};
  const int ready = ::poll(&request, 1, static_cast<int>(timeout_->count()));
  if (ready == 0) {
    errno = ETIMEDOUT;
  }
  return ready > 0;
}

bool TcpSocket::finish_connecting() const {
  int error = 0;
  socklen_t size = sizeof error;
  if (!wait_until_ready(POLLOUT) ||
      ::getsockopt(socket_.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
    return false;
  }
  errno = error;
  return error == 0;
}

void TcpSocket::check(bool succeeded, std::string_view action) const {
  if (!succeeded) {
    const int error = errno;  // Before peer() can disturb it.
    fail(action, peer(), error);
  }
}

std::string TcpSocket::peer() const { return ip_ + ':' + std::to_string(port_); }

}  // namespace tib
