#include <sys/stat.h>

#include "support/fixture.h"

namespace tib::test {
namespace {

class Storing : public ProgramTest {
 protected:
  Outcome unwritable(const std::string& cause) const {
    return failure("cannot write " + config.string() + ": " + cause, found);
  }

  std::ptrdiff_t files_in_directory() const {
    return std::distance(fs::directory_iterator(config.parent_path()), {});
  }

  const StandIn device{address(1)};
  const std::string found = "found: 127.0.7.1\n";
  const std::string new_content = pickle::encode({address(1)});
  const Texts previous = {address(101), address(102), address(103)};
};

TEST_F(Storing, NewFileAndDirectoriesFollowTheUmask) {
  EXPECT_EQ(tib({"search"}, {.before_exec = [] { ::umask(0007); }}), success(found));
  EXPECT_EQ(content_of(config), new_content);
  EXPECT_EQ(fs::status(config).permissions(), fs::perms{0660});
  EXPECT_EQ(fs::status(config.parent_path()).permissions(), fs::perms{0770});
}

TEST_F(Storing, ExistingFileIsReplacedWholeAndKeepsItsPermissions) {
  store(previous);
  fs::permissions(config, fs::perms{0646});
  EXPECT_EQ(tib({"search"}, {.before_exec = [] { ::umask(0077); }}), success(found));
  EXPECT_EQ(content_of(config), new_content);
  EXPECT_EQ(fs::status(config).permissions(), fs::perms{0646});
  EXPECT_EQ(files_in_directory(), 1);
}

TEST_F(Storing, FailureOrInterruptKeepsThePreviousListAndLeavesNothingBehind) {
  store(previous);
  const std::vector<std::pair<Launch, Outcome>> cases = {
      {with_limit(RLIMIT_FSIZE, 10), unwritable("File too large")},
      {with_fault("fsync"), unwritable("Input/output error")},
      {with_fault("close"), unwritable("Input/output error")},
      {with_fault("rename"), unwritable("Input/output error")},
      {with_fault("fsync", SIGINT), failure("interrupted", found)},
  };
  for (const auto& [launch, outcome] : cases) {
    EXPECT_EQ(tib({"search"}, launch), outcome);
    EXPECT_EQ(stored(), previous);
    EXPECT_EQ(files_in_directory(), 1);
  }
}

TEST_F(Storing, KillKeepsThePreviousList) {
  store(previous);
  EXPECT_EQ(tib({"search"}, with_fault("rename", SIGKILL)), (Outcome{-SIGKILL, found}));
  EXPECT_EQ(stored(), previous);
}

TEST_F(Storing, HangUpOrTerminationLeavesNothingBehind) {
  for (const int signal : {SIGHUP, SIGTERM}) {
    EXPECT_EQ(tib({"search"}, with_fault("fsync", signal)), (Outcome{-signal, found}));
    EXPECT_EQ(content_of(config), new_content);
    EXPECT_EQ(files_in_directory(), 1);
  }
}

TEST_F(Storing, InterruptThatWasIgnoredAtTheStartStaysIgnored) {
  Launch launch = with_fault("fsync", SIGINT);
  launch.before_exec = [] { std::signal(SIGINT, SIG_IGN); };
  EXPECT_EQ(tib({"search"}, launch), success(found));
  EXPECT_EQ(content_of(config), new_content);
}

TEST_F(Storing, TwoRunsAtOnceDoNotCollide) {
  Program first(sandbox, {"search"}, with_fault("rename", SIGSTOP));
  first.await_stop();
  EXPECT_EQ(tib({"search"}), success(found));
  first.send_signal(SIGCONT);
  EXPECT_EQ(first.wait(), success(found));
  EXPECT_EQ(content_of(config), new_content);
  EXPECT_EQ(files_in_directory(), 1);
}

TEST_F(Storing, LinksStayAndTheirTargetIsWritten) {
  const fs::path target = home / "dotfiles/devices";
  fs::create_directories(target.parent_path());
  fs::create_directories(config.parent_path());
  fs::create_symlink(home / "dotfiles/link", config);
  fs::create_symlink("devices", home / "dotfiles/link");
  for (const char* state : {"dangling", "existing"}) {
    EXPECT_EQ(tib({"search"}), success(found)) << state;
    EXPECT_EQ(content_of(target), new_content) << state;
    EXPECT_TRUE(fs::is_symlink(config)) << state;
    put_file(target, "old");
  }
}

TEST_F(Storing, FifoIsWrittenAsItIs) {
  const Descriptor fifo = make_fifo(config);
  EXPECT_EQ(tib({"search"}), success(found));
  EXPECT_EQ(read_waiting(fifo.get()), new_content);
  EXPECT_TRUE(fs::is_fifo(config));
  EXPECT_EQ(tib({"search"}, with_fault("write", 0, 1)), unwritable("Input/output error"));
}

TEST_F(Storing, WhatMayNotBeWrittenIsAFailure) {
  store(previous);
  fs::permissions(config, fs::perms{0444});
  EXPECT_EQ(tib({"search"}), unwritable("Permission denied"));
  EXPECT_EQ(stored(), previous);

  fs::remove(config);
  fs::create_directory(config);
  EXPECT_EQ(tib({"search"}), unwritable("Is a directory"));

  fs::remove_all(config.parent_path());
  put_file(config.parent_path(), "");
  EXPECT_EQ(tib({"search"}),
            failure("cannot create " + config.parent_path().string() + ": Not a directory", found));
}

}  // namespace
}  // namespace tib::test
