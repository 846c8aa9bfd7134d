#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "support/fixture.h"

namespace tib::test {
namespace {

using namespace std::string_literals;

Texts sorted(Texts texts) {
  std::ranges::sort(texts);
  return texts;
}

Texts lines_of(const std::string& text) {
  Texts lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    lines.push_back(line);
  }
  return lines;
}

class Search : public ProgramTest {
 protected:
  Search() { store(previous); }

  void expect_to_find(const Texts& addresses, const Launch& launch = {}) const {
    const Outcome outcome = tib({"search"}, launch);
    EXPECT_EQ(outcome, success(outcome.out));
    Texts announcements;
    for (const std::string& ip : addresses) {
      announcements.push_back("found: " + ip);
    }
    EXPECT_EQ(sorted(lines_of(outcome.out)), sorted(announcements));
    EXPECT_EQ(stored(), addresses);
  }

  const Texts previous = {"previous"};
};

TEST_F(Search, ProbesEachAddressOfTheOwnNetworkButTheLast) {
  auto devices = hosts<StandIn>(0, 255);
  const StandIn neighbour("127.0.8.1");
  Texts addresses;
  for (int n = 0; n <= 254; ++n) {
    addresses.push_back(address(n));
  }
  expect_to_find(addresses);

  EXPECT_EQ(devices.back().take_received(), Texts{});
  devices.pop_back();
  for (StandIn& device : devices) {
    EXPECT_EQ(device.take_received(), Texts{"PING"});
  }
}

TEST_F(Search, AnnouncesInOrderOfAnswerAndStoresInOrderOfAddress) {
  std::promise<void> quick_probe_ended;
  const StandIn quick(address(10), [&](Descriptor& connection) {
    reply("PONG")(connection);
    char byte = 0;
    ::recv(connection.get(), &byte, 1, 0);
    quick_probe_ended.set_value();
  });
  const StandIn slow(address(9), [&](Descriptor& connection) {
    quick_probe_ended.get_future().wait();
    reply("PONG")(connection);
  });
  EXPECT_EQ(tib({"search", "more"}, without_timeouts()),
            success("found: 127.0.7.10\nfound: 127.0.7.9\n"));
  EXPECT_EQ(stored(), (Texts{address(9), address(10)}));
}

TEST_F(Search, StrangersAreSilentlyNoDevice) {
  std::vector<Answer> answers = {
      [](Descriptor&) {},
      [](Descriptor& connection) { connection.close(); },
      [](Descriptor& connection) {
        const linger reset{1, 0};
        ::setsockopt(connection.get(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        connection.close();
      },
  };
  for (const std::string& bytes : Texts{"PONG\n", "PONG\0"s, "pong", " PONG", "PO", "PING", "\xff",
                                        "\xef\xbb\xbfPONG", std::string(2000, '\xc3')}) {
    answers.push_back(reply(bytes));
  }
  std::deque<StandIn> strangers;
  for (const Answer& answer : answers) {
    strangers.emplace_back(address(static_cast<int>(strangers.size())), answer);
  }
  const SilentHost silent(address(100));
  const StandIn device(address(200));
  expect_to_find({address(200)});
}

TEST_F(Search, OneReceiveIsTheWholeReply) {
  const StandIn stranger(address(1), reply("PO"));
  expect_to_find({}, with_fault("recv", SIGKILL, 1));
}

TEST_F(Search, HostGetsHalfASecondToAnswer) {
  const SilentHost silent(address(1));
  const auto start = std::chrono::steady_clock::now();
  expect_to_find({});
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

TEST_F(Search, FindingNothingStoresTheEmptyList) { expect_to_find({}); }

TEST_F(Search, HostNameIsResolved) {
  set_host_name("localhost");
  const StandIn device("127.0.0.5");
  expect_to_find({"127.0.0.5"});
}

TEST_F(Search, HostNameWithoutAnIpv4AddressStoresNothing) {
  set_host_name("::1");
  EXPECT_EQ(tib({"search"}),
            failure("cannot resolve ::1: Address family for hostname not supported"));
  EXPECT_EQ(stored(), previous);
}

TEST_F(Search, DevicesAreStoredEvenIfTheirLinesAreLost) {
  const auto devices = hosts<StandIn>(1, 2);
  EXPECT_EQ(tib({"search"}, with_closed(STDOUT_FILENO)),
            (Outcome{120, "", "tib: cannot write to standard output: Bad file descriptor\n"}));
  EXPECT_EQ(stored(), (Texts{address(1), address(2)}));
}

TEST_F(Search, DeviceIsStoredEvenIfItsSocketFailsToClose) {
  const StandIn device(address(1));
  // Closing the list fails as well, but a FIFO has handed on the bytes by then.
  fs::remove(config);
  const Descriptor fifo = make_fifo(config);
  EXPECT_EQ(
      tib({"search"}, with_fault("close")),
      failure("cannot write " + config.string() + ": Input/output error", "found: 127.0.7.1\n"));
  EXPECT_EQ(read_waiting(fifo.get()), pickle::encode({address(1)}));
}

TEST_F(Search, FewDescriptorsCostNoDevice) {
  const auto silent = hosts<SilentHost>(0, 63);
  const StandIn next(address(64));
  const StandIn last(address(254));
  Launch launch = with_limit(RLIMIT_NOFILE, 64);
  launch.before_exec = [set_limit = launch.before_exec] {
    for (int inherited = 40; inherited < 64; ++inherited) {
      ::dup2(STDERR_FILENO, inherited);
    }
    set_limit();
  };
  expect_to_find({address(64), address(254)}, launch);
}

TEST_F(Search, GoesOnWithTheThreadsItGetsButNeedsOne) {
  const StandIn device(address(254));
  EXPECT_EQ(tib({"search"}, with_fault("pthread_create")),
            failure("cannot start a thread: Resource temporarily unavailable"));
  EXPECT_EQ(stored(), previous);
  expect_to_find({address(254)}, with_fault("pthread_create", 0, 1));
}

TEST_F(Search, StartsExactly128Threads) {
  EXPECT_EQ(tib({"search"}, with_fault("pthread_create", SIGKILL, 127)), Outcome{-SIGKILL});
  expect_to_find({}, with_fault("pthread_create", SIGKILL, 128));
}

TEST_F(Search, InterruptDropsTheQueuedProbesAndStoresNothing) {
  const auto silent = hosts<SilentHost>(0, 253);
  StandIn queued(address(254));
  // While the threads start, and once they all run. A signal from outside would race the search,
  // and ThreadSanitizer loses one that arrives as a thread enters its first blocking call.
  for (const auto& [call, after] : {std::pair{"pthread_create", 1}, {"pthread_join", 0}}) {
    SCOPED_TRACE(call);
    EXPECT_EQ(tib({"search"}, with_fault(call, SIGINT, after)), failure("interrupted"));
    EXPECT_EQ(queued.take_received(), Texts{});
    EXPECT_EQ(stored(), previous);
  }
}

}  // namespace
}  // namespace tib::test
