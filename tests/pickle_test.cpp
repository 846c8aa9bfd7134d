#include "pickle.h"

#include <gtest/gtest.h>

namespace tib::pickle {
namespace {

using namespace std::string_literals;
using Texts = std::vector<std::string>;

const std::string two_addresses =
    "\x80\x04\x95\x23\0\0\0\0\0\0\0]\x94("
    "\x8c\x0c"
    "192.168.1.10\x94\x8c\x0c"
    "192.168.1.11\x94"
    "e."s;

std::string unframed(const std::string& groups) { return "\x80\x04]\x94" + groups + '.'; }

std::string text(const std::string& bytes) {
  return "\x8c"s + static_cast<char>(bytes.size()) + bytes + '\x94';
}

TEST(Pickle, WritesAndReadsTheStoredLayout) {
  const std::string short_text(255, 'x');
  const std::string long_text(256, 'x');
  std::string thousand;
  for (int i = 0; i < 1000; ++i) {
    thousand += text("x");
  }
  const std::vector<std::pair<Texts, std::string>> cases = {
      {{}, "\x80\x04]\x94."},
      {{"192.168.1.10"}, "\x80\x04\x95\x13\0\0\0\0\0\0\0]\x94"s + text("192.168.1.10") + "a."},
      {{"192.168.1.10", "192.168.1.11"}, two_addresses},
      {{short_text}, "\x80\x04\x95\x06\x01\0\0\0\0\0\0]\x94"s + text(short_text) + "a."},
      {{long_text},
       "\x80\x04\x95\x0a\x01\0\0\0\0\0\0]\x94X\0\x01\0\0"s + long_text + "\x94" + "a."},
      {Texts(1001, "x"),
       "\x80\x04\x95\xab\x0f\0\0\0\0\0\0]\x94("s + thousand + "e(" + text("x") + "e."},
  };
  for (const auto& [texts, bytes] : cases) {
    EXPECT_EQ(encode(texts), bytes);
    EXPECT_EQ(decode(bytes), texts);
  }
}

TEST(Pickle, ReadsLayoutsThatItDoesNotWrite) {
  const std::vector<std::pair<std::string, Texts>> cases = {
      {"\x80\x04\x95\x03\0\0\0\0\0\0\0]\x94."s, {}},
      {two_addresses + "\xff junk", {"192.168.1.10", "192.168.1.11"}},
      {unframed("X\x01\0\0\0x\x94"s + 'a'), {"x"}},
      {unframed(text("z") + "a(" + text("") + text("y") + 'e' + text("z") + 'a'),
       {"z", "", "y", "z"}},
  };
  for (const auto& [bytes, texts] : cases) {
    EXPECT_EQ(decode(bytes), texts);
  }
}

TEST(Pickle, RejectsEveryTruncation) {
  for (const std::string& whole : {two_addresses, unframed('(' + text("x") + text("y") + 'e')}) {
    for (std::size_t size = 0; size < whole.size(); ++size) {
      EXPECT_THROW(decode(whole.substr(0, size)), DecodeError) << size;
    }
  }
}

TEST(Pickle, RejectsDamage) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"no protocol", "]\x94."},
      {"protocol 3", "\x80\x03]\x94."},
      {"protocol 5", "\x80\x05]\x94."},
      {"a dictionary", "\x80\x04}\x94."},
      {"list not memoized", "\x80\x04]."},
      {"text not memoized", unframed("\x8c\x01xa")},
      {"a number", unframed("K\x01"s + 'a')},
      {"a nested list", unframed("]\x94"s + 'a')},
      {"a memo reference", unframed('(' + text("x") + "h\x01" + 'e')},
      {"a text never appended", unframed(text("x"))},
      {"APPEND without a text", unframed("a")},
      {"APPENDS without MARK", unframed(text("x") + 'e')},
      {"an empty group", unframed("(e")},
      {"an open group", unframed('(' + text("x"))},
      {"MARK within a group", unframed('(' + text("x") + '(' + text("y") + "ee")},
      {"a huge text", unframed("X\xff\xff\xff\xffx\x94"s + 'a')},
      {"a short frame", "\x80\x04\x95\x02\0\0\0\0\0\0\0]\x94."s},
      {"a frame past STOP", "\x80\x04\x95\x04\0\0\0\0\0\0\0]\x94.."s},
      {"a huge frame", "\x80\x04\x95\x03\0\0\0\0\0\0\x80]\x94."s},
      {"two frames", "\x80\x04\x95\x0c\0\0\0\0\0\0\0\x95\x03\0\0\0\0\0\0\0]\x94."s},
  };
  for (const auto& [damage, bytes] : cases) {
    EXPECT_THROW(decode(bytes), DecodeError) << damage;
  }
}

TEST(Pickle, AcceptsStrictUtf8Only) {
  for (const char* valid : {"\x7f", "\xc2\x80", "\xe0\xa0\x80", "\xed\x9f\xbf", "\xee\x80\x80",
                            "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf"}) {
    EXPECT_EQ(decode(unframed(text(valid) + 'a')), Texts{valid});
  }
  for (const char* invalid :
       {"\x80", "\xff", "\xc2", "\xc2x", "\xc1\xbf", "\xe0\x9f\xbf", "\xed\xa0\x80", "\xed\xbf\xbf",
        "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80", "\xc2\x80\x80"}) {
    EXPECT_THROW(decode(unframed(text(invalid) + 'a')), DecodeError)
        << testing::PrintToString(invalid);
  }
}

}  // namespace
}  // namespace tib::pickle
