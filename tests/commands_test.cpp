#include "support/fixture.h"

namespace tib::test {
namespace {

using Commands = ProgramTest;

TEST_F(Commands, AnythingButACommandPrintsTheUsage) {
  for (const Texts& arguments : std::vector<Texts>{
           {}, {""}, {"help"}, {"help", "list"}, {"SET"}, {"se"}, {"settings"}, {"set "}}) {
    EXPECT_EQ(tib(arguments, {.name = "other"}), success("tib [help|set|off|search|list]\n"));
  }
}

TEST_F(Commands, SetNeedsAColor) { EXPECT_EQ(tib({"set"}), success("color argument missing\n")); }

TEST_F(Commands, MusicDoesNothing) {
  EXPECT_EQ(tib({"music", "loud"}), success());
  EXPECT_TRUE(fs::is_empty(home));
}

TEST_F(Commands, WithoutAStoredListTheyAskForASearch) {
  const Outcome advice = success("Config does not exist. Run ../my bin/leds search.\n");
  for (const Texts& arguments : std::vector<Texts>{{"list"}, {"off"}, {"set", "ff0000"}}) {
    EXPECT_EQ(tib(arguments, {.name = "../my bin/leds"}), advice);
  }
  EXPECT_TRUE(fs::is_empty(home));
}

}  // namespace
}  // namespace tib::test
