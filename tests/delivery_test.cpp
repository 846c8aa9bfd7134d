#include <optional>

#include "support/fixture.h"

namespace tib::test {
namespace {

using namespace std::string_literals;
using Delivery = ProgramTest;

TEST_F(Delivery, EachStoredAddressGetsTheExactBytes) {
  StandIn twice(address(1));
  StandIn once(address(2));
  store({address(1), address(2), address(1)});
  const std::vector<std::pair<Texts, std::string>> cases = {
      {{"set", "09afc3"}, "09afc3"},
      {{"set", "ff00aa\n"}, "ff00aa\n"},
      {{"set", "ff0000", "00ff00"}, "ff0000"},
      {{"off", "ffffff"}, "000000"},
  };
  for (const auto& [arguments, message] : cases) {
    EXPECT_EQ(tib(arguments), success());
    EXPECT_EQ(twice.take_received(), Texts(2, message));
    EXPECT_EQ(once.take_received(), Texts{message});
  }
}

TEST_F(Delivery, AnythingButAColorIsRejectedBeforeTheListIsRead) {
  for (const std::string text : {"", "\n", "ff00a", "ff00a\n", "ff00aa0", "ff00aA", "ff00ag",
                                 "#ff00aa", "ff00aa ", "ff00aa\r\n", "ff00aa\n\n", "١٢٣", "%s%n"}) {
    EXPECT_EQ(tib({"set", text}), success(text + " not a valid hex color code\n"));
  }
}

TEST_F(Delivery, FirstFailingDeviceEndsIt) {
  StandIn first(address(9));
  StandIn third(address(1));
  store({address(9), address(5), address(1)});
  EXPECT_EQ(tib({"off"}), failure("cannot connect to 127.0.7.5:5000: Connection refused"));
  EXPECT_EQ(first.take_received(), Texts{"000000"});

  store({address(9), address(1)});
  EXPECT_EQ(tib({"off"}, with_fault("send")),
            failure("cannot send to 127.0.7.9:5000: Input/output error"));
  EXPECT_EQ(tib({"off"}, with_fault("close")),
            failure("cannot close the connection to 127.0.7.9:5000: Input/output error"));
  EXPECT_EQ(third.take_received(), Texts{});
}

TEST_F(Delivery, OnlyDottedDecimalAddressesAreContacted) {
  StandIn device("127.0.0.1");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"localhost", "localhost"},           {"127.1", "127.1"},
      {"127.0.0.01", "127.0.0.01"},         {"", ""},
      {"127.0.0.1\0x"s, "127.0.0.1\\x00x"}, {"127.0.0.1\n", "127.0.0.1\\x0a"},
  };
  for (const auto& [text, shown] : cases) {
    store({text});
    EXPECT_EQ(tib({"off"}), failure("cannot connect to " + shown + ":5000: Not an IPv4 address"));
  }
  EXPECT_EQ(device.take_received(), Texts{});
}

TEST_F(Delivery, NothingIsSentUnlessEveryDeviceHasASocket) {
  StandIn device(address(1));
  store(Texts(64, address(1)));
  EXPECT_EQ(tib({"off"}, with_limit(RLIMIT_NOFILE, 64)),
            failure("cannot create a socket for 127.0.7.1:5000: Too many open files"));
  EXPECT_EQ(device.take_received(), Texts{});
}

TEST_F(Delivery, WaitsForADeviceThatComesUpLate) {
  std::optional<SilentHost> switched_off(address(1));
  store({address(1)});
  Program program(sandbox, {"off"});
  await_unanswered_connect();
  StandIn device(address(1));  // First, as an attempt that met no listener would be refused.
  switched_off.reset();        // The system's next attempt reaches the device.
  EXPECT_EQ(program.wait(), success());
  EXPECT_EQ(device.take_received(), Texts{"000000"});
}

TEST_F(Delivery, InterruptEndsTheWaitForASilentDevice) {
  const SilentHost device(address(1));
  store({address(1)});
  Program program(sandbox, {"off"});
  await_unanswered_connect();
  program.send_signal(SIGINT);
  EXPECT_EQ(program.wait(), failure("interrupted"));
}

TEST_F(Delivery, InterruptJustBeforeTheWaitIsNotLost) {
  const SilentHost device(address(1));
  store({address(1)});
  EXPECT_EQ(tib({"off"}, with_fault("connect", SIGINT)), failure("interrupted"));
}

}  // namespace
}  // namespace tib::test
