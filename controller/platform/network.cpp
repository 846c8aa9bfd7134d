#include "platform/network.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/failure.h"

namespace tib {

TcpSocket::TcpSocket(std::string ip, std::uint16_t port)
    : ip_(std::move(ip)), port_(port), socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
  if (!socket_) {
    fail_to("cannot create a socket for", errno);
  }
}

void TcpSocket::connect() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  // inet_pton would stop at a NUL, and accept whatever stands after it.
  if (ip_.find('\0') != std::string::npos ||
      ::inet_pton(AF_INET, ip_.c_str(), &address.sin_addr) != 1) {
    fail("cannot connect to", peer(), "Not an IPv4 address");
  }
  if (::connect(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    fail_to("cannot connect to", errno);
  }
}

void TcpSocket::send(std::string_view bytes) {
  if (::send(socket_.get(), bytes.data(), bytes.size(), 0) < 0) {
    fail_to("cannot send to", errno);
  }
}

void TcpSocket::close() {
  if (!socket_.close()) {
    fail_to("cannot close the connection to", errno);
  }
}

void TcpSocket::fail_to(std::string_view action, int error) const { fail(action, peer(), error); }

std::string TcpSocket::peer() const { return ip_ + ':' + std::to_string(port_); }

}  // namespace tib
