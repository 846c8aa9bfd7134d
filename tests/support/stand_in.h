// What tib can meet at port 5000 of an address, on real sockets.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/descriptor.h"
#include "support/sandbox.h"

namespace tib::test {

using Texts = std::vector<std::string>;

// What a stand-in does with a connection that has sent "PING".
using Answer = std::function<void(Descriptor& connection)>;

Answer reply(std::string bytes);

// An LED device: it answers "PING", and keeps what each connection sent.
class StandIn {
 public:
  explicit StandIn(const std::string& ip, Answer answer = reply("PONG"));
  ~StandIn();

  // One text for each connection since the last call, in order. Connections that have been made
  // but not yet served are included, so there is nothing to wait for once tib has ended.
  Texts take_received();

 private:
  void serve_waiting_connections();

  Descriptor listener_;
  Answer answer_;
  std::mutex mutex_;
  Texts received_;
  std::jthread thread_;
};

// A host that drops every packet, like one that is switched off.
class SilentHost {
 public:
  explicit SilentHost(const std::string& ip);

 private:
  Descriptor listener_;
};

// One Host for each address(n), with n from `first` to `last`.
template <typename Host>
std::deque<Host> hosts(int first, int last) {
  std::deque<Host> all;
  for (int n = first; n <= last; ++n) {
    all.emplace_back(address(n));
  }
  return all;
}

}  // namespace tib::test
