#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/descriptor.h"

namespace tib {

// An IPv4 TCP socket for one connection to one peer. It starts unconnected and without a time-out.
// Errors of the system are thrown as std::system_error, and name the peer.
class TcpSocket {
 public:
  TcpSocket(std::string ip, std::uint16_t port);

  // Fails unless the peer's address is in dotted-decimal form: no name is looked up.
  void connect();

  // One send call, however many of the bytes it takes.
  void send(std::string_view bytes);

  void close();

 private:
  [[noreturn]] void fail_to(std::string_view action, int error) const;
  std::string peer() const;

  std::string ip_;
  std::uint16_t port_;
  Descriptor socket_;
};

}  // namespace tib
