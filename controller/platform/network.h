#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/descriptor.h"

namespace tib {

// The first IPv4 address that the host's own name resolves to, in dotted-decimal form.
std::string resolve_own_name();

// An IPv4 TCP socket for one connection to one peer. It starts unconnected and without a time-out.
// Errors of the system are thrown as std::system_error, and name the peer.
class TcpSocket {
 public:
  TcpSocket(std::string ip, std::uint16_t port);

  // Limits the wait of each later operation by itself.
  void set_timeout(std::chrono::milliseconds timeout);

  // Fails unless the peer's address is in dotted-decimal form: no name is looked up.
  void connect();

  // One send call, however many of the bytes it takes.
  void send(std::string_view bytes);

  // One receive call. Empty when the peer has closed the connection.
  std::string receive(std::size_t max_size);

  void close();

 private:
  // These two return false, with errno set, when they fail.
  bool wait_until_ready(short event) const;
  bool finish_connecting() const;

  void check(bool succeeded, std::string_view action) const;
  std::string peer() const;

  std::string ip_;
  std::uint16_t port_;
  Descriptor socket_;
  std::optional<std::chrono::milliseconds> timeout_;
};

}  // namespace tib
