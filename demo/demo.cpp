// Shows the real tib at work on three stand-in devices in a private network.

#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <stdexcept>

#include "support/program.h"
#include "support/sandbox.h"
#include "support/stand_in.h"

namespace tib::test {
namespace {

void run_demo() {
  const Sandbox sandbox;
  std::map<std::string, StandIn> devices;
  for (const int last : {11, 12, 13}) {
    devices.try_emplace(address(last), address(last));
  }

  const auto show = [&](const Texts& arguments, const Texts& expected) {
    std::cout << "\n$ tib";
    for (const std::string& argument : arguments) {
      std::cout << ' ' << argument;
    }
    const Outcome outcome = Program(sandbox, arguments).wait();
    std::cout << '\n' << outcome.out << outcome.err;
    if (outcome.status != 0) {
      throw std::runtime_error("tib ended with status " + std::to_string(outcome.status));
    }
    for (auto& [ip, device] : devices) {
      const Texts received = device.take_received();
      for (const std::string& message : received) {
        std::cout << "    [" << ip << " received " << std::quoted(message) << "]\n";
      }
      if (received != expected) {
        throw std::runtime_error(ip + " did not receive what it should have");
      }
    }
  };

  std::cout << "Three stand-in devices are listening in a private network.\n";
  show({"search"}, {"PING"});
  show({"list"}, {});
  show({"set", "ff8800"}, {"ff8800"});
  show({"off"}, {"000000"});
}

}  // namespace
}  // namespace tib::test

int main() try { tib::test::run_demo(); } catch (const std::exception& failure) {
  std::cerr << "demo: " << failure.what() << '\n';
  return EXIT_FAILURE;
}
