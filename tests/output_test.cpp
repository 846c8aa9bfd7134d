#include <array>

#include "support/fixture.h"

namespace tib::test {
namespace {

using Output = ProgramTest;

void redirect_to_broken_pipe() {
  std::array<int, 2> ends{};
  if (::pipe(ends.data()) == 0) {
    ::close(ends[0]);
    ::dup2(ends[1], STDOUT_FILENO);
  }
}

void redirect_to_full_device() {
  if (const int full = ::open("/dev/full", O_WRONLY); full >= 0) {
    ::dup2(full, STDOUT_FILENO);
  }
}

TEST_F(Output, LostLinesAreReportedOnceAndGiveStatus120) {
  const std::vector<std::pair<Launch, std::string>> cases = {
      {{.before_exec = redirect_to_broken_pipe}, "Broken pipe"},
      {{.before_exec = redirect_to_full_device}, "No space left on device"},
      {with_closed(STDOUT_FILENO), "Bad file descriptor"},
  };
  for (const auto& [launch, cause] : cases) {
    const Outcome lost{120, "", "tib: cannot write to standard output: " + cause + '\n'};
    fs::remove(config);
    EXPECT_EQ(tib({"list"}, launch), lost);
    store({address(1), address(2)});
    EXPECT_EQ(tib({"list"}, launch), lost);
    EXPECT_EQ(tib({"music"}, launch), success());
  }
}

TEST_F(Output, LostDiagnosticGivesStatus120) {
  put_file(config, "damaged");
  EXPECT_EQ(tib({"list"}, with_closed(STDERR_FILENO)), Outcome{120});
}

TEST_F(Output, NoLineReachesASocketThroughAClosedStream) {
  StandIn device(address(1));
  store({address(1)});
  Launch launch = with_fault("send", SIGINT);
  launch.before_exec = with_closed(STDERR_FILENO).before_exec;
  EXPECT_EQ(tib({"off"}, launch), Outcome{120});
  EXPECT_EQ(device.take_received(), Texts{""});
}

}  // namespace
}  // namespace tib::test
