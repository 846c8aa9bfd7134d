#include "pickle.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace tib::pickle {
namespace {

constexpr char PROTO = '\x80';
constexpr char FRAME = '\x95';
constexpr char EMPTY_LIST = '\x5d';
constexpr char MEMOIZE = '\x94';
constexpr char MARK = '\x28';
constexpr char SHORT_BINUNICODE = '\x8c';
constexpr char BINUNICODE = '\x58';
constexpr char APPEND = '\x61';
constexpr char APPENDS = '\x65';
constexpr char STOP = '\x2e';

constexpr char protocol = 4;
constexpr std::size_t frame_length_width = 8;
constexpr std::size_t short_length_width = 1;
constexpr std::size_t long_length_width = 4;
constexpr std::size_t max_group_size = 1000;

std::string encode_length(std::uint64_t length, std::size_t width) {
  std::string bytes;
  for (std::size_t i = 0; i < width; ++i) {
    bytes += static_cast<char>(length >> (8 * i));
  }
  return bytes;
}

std::string encode_text(const std::string& text) {
  const std::string header = text.size() <= UINT8_MAX
                                 ? SHORT_BINUNICODE + encode_length(text.size(), short_length_width)
                                 : BINUNICODE + encode_length(text.size(), long_length_width);
  return header + text + MEMOIZE;
}

std::string encode_groups(const std::vector<std::string>& texts) {
  if (texts.size() == 1) {
    return encode_text(texts.front()) + APPEND;
  }
  std::string bytes;
  for (std::size_t first = 0; first < texts.size(); first += max_group_size) {
    bytes += MARK;
    for (std::size_t i = first; i < std::min(first + max_group_size, texts.size()); ++i) {
      bytes += encode_text(texts[i]);
    }
    bytes += APPENDS;
  }
  return bytes;
}

// As RFC 3629 has it: no overlong form, no surrogate, nothing above U+10FFFF.
bool is_utf8(std::string_view text) {
  constexpr std::array<char32_t, 5> least_for_length = {0, 0, 0x80, 0x800, 0x10000};
  while (!text.empty()) {
    const auto lead = static_cast<unsigned char>(text.front());
    const auto length = static_cast<std::size_t>(std::countl_one(lead));
    if (length == 0) {
      text.remove_prefix(1);
      continue;
    }
    if (length == 1 || length > 4 || length > text.size()) {
      return false;
    }
    char32_t code = lead & (0xffU >> length);
    for (const char character : text.substr(1, length - 1)) {
      const auto byte = static_cast<unsigned char>(character);
      if (std::countl_one(byte) != 1) {
        return false;
      }
      code = (code << 6) | (byte & 0x3fU);
    }
    if (code < least_for_length[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) {
      return false;
    }
    text.remove_prefix(length);
  }
  return true;
}

// Each function below consumes what it reads from the front of `rest`.

std::string_view take(std::string_view& rest, std::uint64_t count) {
  if (count > rest.size()) {
    throw DecodeError("unexpected end");
  }
  const std::string_view taken = rest.substr(0, static_cast<std::size_t>(count));
  rest.remove_prefix(taken.size());
  return taken;
}

bool accept(std::string_view& rest, char byte) {
  const bool present = rest.starts_with(byte);
  rest.remove_prefix(present ? 1 : 0);
  return present;
}

void expect(std::string_view& rest, char byte) {
  if (take(rest, 1).front() != byte) {
    throw DecodeError("unexpected byte");
  }
}

std::uint64_t take_length(std::string_view& rest, std::size_t width) {
  const std::string_view bytes = take(rest, width);
  std::uint64_t length = 0;
  for (std::size_t i = 0; i < width; ++i) {
    length |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  return length;
}

std::string take_text(std::string_view& rest) {
  std::size_t width = long_length_width;
  if (!accept(rest, BINUNICODE)) {
    expect(rest, SHORT_BINUNICODE);
    width = short_length_width;
  }
  const std::string_view text = take(rest, take_length(rest, width));
  if (!is_utf8(text)) {
    throw DecodeError("invalid UTF-8");
  }
  expect(rest, MEMOIZE);
  return std::string(text);
}

std::vector<std::string> take_list(std::string_view& rest) {
  expect(rest, EMPTY_LIST);
  expect(rest, MEMOIZE);
  std::vector<std::string> texts;
  while (!accept(rest, STOP)) {
    if (accept(rest, MARK)) {
      do {
        texts.push_back(take_text(rest));
      } while (!accept(rest, APPENDS));
    } else {
      texts.push_back(take_text(rest));
      expect(rest, APPEND);
    }
  }
  return texts;
}

}  // namespace

std::string encode(const std::vector<std::string>& texts) {
  const std::string body = std::string{EMPTY_LIST, MEMOIZE} + encode_groups(texts) + STOP;
  const std::string frame =
      texts.empty() ? "" : FRAME + encode_length(body.size(), frame_length_width);
  return std::string{PROTO, protocol} + frame + body;
}

std::vector<std::string> decode(std::string_view bytes) {
  expect(bytes, PROTO);
  expect(bytes, protocol);
  if (!accept(bytes, FRAME)) {
    return take_list(bytes);
  }
  std::string_view frame = take(bytes, take_length(bytes, frame_length_width));
  std::vector<std::string> texts = take_list(frame);
  if (!frame.empty()) {
    throw DecodeError("frame longer than its content");
  }
  return texts;
}

}  // namespace tib::pickle
