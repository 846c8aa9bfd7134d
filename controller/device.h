#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/network.h"

namespace tib {

inline constexpr std::uint16_t device_port = 5000;

// One LED device. Its socket is open from the start and carries one message, which has no framing
// and gets no answer: the end of the connection is the end of the message.
class PI {
 public:
  explicit PI(std::string ip, std::uint16_t port = device_port)
      : ip(std::move(ip)), port(port), socket(this->ip, this->port) {}

  const std::string& text() const { return ip; }

  void connect() { socket.connect(); }
  void send(std::string_view data) { socket.send(data); }
  void disconnect() { socket.close(); }

  std::string ip;
  std::uint16_t port;

 private:
  TcpSocket socket;
};

}  // namespace tib
