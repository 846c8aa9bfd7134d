#include <sys/mount.h>

#include "support/fixture.h"

namespace tib::test {
namespace {

using namespace std::string_literals;

class List : public ProgramTest {
 protected:
  Outcome unreadable(const std::string& cause) const {
    return failure("cannot read " + config.string() + ": " + cause);
  }
};

TEST_F(List, PrintsTheStoredTextsAsTheyAreAndContactsNobody) {
  StandIn device(address(9));
  store({address(9), address(2), " no\0address"s, address(9)});
  EXPECT_EQ(tib({"list", "more"}), success("127.0.7.9\n127.0.7.2\n no\0address\n127.0.7.9\n"s));
  EXPECT_EQ(device.take_received(), Texts{});

  store({});
  EXPECT_EQ(tib({"list"}), success());
}

TEST_F(List, DamagedFilePrintsNothingAndStays) {
  store({address(1), address(2)});
  fs::resize_file(config, fs::file_size(config) - 1);
  const std::string damaged = content_of(config);
  EXPECT_EQ(tib({"list"}), unreadable("Damaged file (unexpected end)"));
  EXPECT_EQ(content_of(config), damaged);
}

TEST_F(List, UnreadableFileIsNotTakenForAMissingOne) {
  store({});
  fs::permissions(config, fs::perms::none);
  EXPECT_EQ(tib({"list"}), unreadable("Permission denied"));

  fs::remove(config);
  fs::create_directory(config);
  EXPECT_EQ(tib({"list"}), unreadable("Is a directory"));

  fs::remove_all(home / ".config");
  put_file(home / ".config", "");
  EXPECT_EQ(tib({"list"}), unreadable("Not a directory"));
}

TEST_F(List, TrailingSlashesOfHomeAreDropped) {
  fs::create_directories(config);
  EXPECT_EQ(tib({"list"}, {.environment = {{"HOME", home.string() + "//"}}}),
            unreadable("Is a directory"));
}

TEST_F(List, PasswordDatabaseServesOnlyWhenHomeIsUnset) {
  store({"from the database"});
  put_file(home / "~/.config/tib/tib.conf", pickle::encode({"from the working directory"}));
  put_file(home / "nsswitch.conf", "passwd: files\n");
  put_file(home / "passwd", "me:x:" + std::to_string(::getuid()) + ":0::" + home.string() + ":\n");
  for (const std::string name : {"nsswitch.conf", "passwd"}) {
    ASSERT_EQ(::mount((home / name).c_str(), ("/etc/" + name).c_str(), "", MS_BIND, nullptr), 0);
  }

  EXPECT_EQ(tib({"list"}, {.set_home = false}), success("from the database\n"));
  EXPECT_EQ(tib({"list"}, {.environment = {{"HOME", ""}}}),
            success("Config does not exist. Run tib search.\n"));
  put_file(home / "passwd", "");
  EXPECT_EQ(tib({"list"}, {.set_home = false}), success("from the working directory\n"));

  ::umount("/etc/nsswitch.conf");
  ::umount("/etc/passwd");
}

}  // namespace
}  // namespace tib::test
