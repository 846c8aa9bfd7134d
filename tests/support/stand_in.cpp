/*
 * Plays the hosts that a client can meet on port 5000, one that answers and one that stays silent.
 * A StandIn's thread polls the listener and serves connections, and take_received() serves any
 * left over from the caller's thread; mutex_ guards this work and received_. The destructor's
 * shutdown wakes the thread with POLLHUP, and thread_, declared last, is joined before the members
 * it uses go.
 */
#include "support/stand_in.h"

#include <arpa/inet.h>
#include <linux/filter.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <utility>

namespace tib::test {
namespace {

// The port is shared, so that one host can take over from another without a gap.
Descriptor listen_on(const std::string& ip) {
  Descriptor listener(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  const int on = 1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(5000);
  check(listener && ::inet_pton(AF_INET, ip.c_str(), &local.sin_addr) == 1 &&
            ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) == 0 &&
            ::bind(listener.get(), reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
            ::listen(listener.get(), SOMAXCONN) == 0,
        "listen on port 5000");
  return listener;
}

}  // namespace

Answer reply(std::string bytes) {
  // MSG_NOSIGNAL makes sending to a peer that has gone an error, not a SIGPIPE that would end the
  // test process.
  return [bytes = std::move(bytes)](Descriptor& connection) {
    ::send(connection.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
  };
}

StandIn::StandIn(const std::string& ip, Answer answer)
    : listener_(listen_on(ip)), answer_(std::move(answer)), thread_([this] {
        pollfd listener{listener_.get(), POLLIN, 0};
        while (::poll(&listener, 1, -1) < 0 || (listener.revents & POLLHUP) == 0) {
          // take_received() may already have served the connection that woke poll; the
          // non-blocking listener then simply has none to accept.
          const std::scoped_lock lock(mutex_);
          serve_waiting_connections();
        }
      }) {}

StandIn::~StandIn() { ::shutdown(listener_.get(), SHUT_RDWR); }

Texts StandIn::take_received() {
  const std::scoped_lock lock(mutex_);
  serve_waiting_connections();
  return std::exchange(received_, {});
}

// Runs with mutex_ held, until no connection is waiting. Accepted sockets do block, so each is
// read until its peer closes it, recv fails or the answer closes it.
void StandIn::serve_waiting_connections() {
  while (Descriptor connection{::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC)}) {
    std::string message;
    std::array<char, 64> buffer{};
    ssize_t count = 0;
    // NOLINTNEXTLINE(clang-analyzer-unix.BlockInCriticalSection): take_received is to wait for it
    while (connection && (count = ::recv(connection.get(), buffer.data(), buffer.size(), 0)) > 0) {
      message.append(buffer.data(), static_cast<std::size_t>(count));
      // Compares all the text so far, so "PI" followed by "NG" is answered too, and bytes after
      // "PING" bring no second answer.
      if (message == "PING") {
        answer_(connection);
      }
    }
    received_.push_back(message);
  }
}

SilentHost::SilentHost(const std::string& ip) : listener_(listen_on(ip)) {
  // The filter's result is how many bytes of a packet to keep. With 0 the kernel drops it, so a
  // connection attempt gets neither acceptance nor refusal and goes on waiting.
  sock_filter drop_everything = BPF_STMT(BPF_RET | BPF_K, 0);
  const sock_fprog filter{1, &drop_everything};
  check(::setsockopt(listener_.get(), SOL_SOCKET, SO_ATTACH_FILTER, &filter, sizeof filter) == 0,
        "attach a socket filter");
}

}  // namespace tib::test
