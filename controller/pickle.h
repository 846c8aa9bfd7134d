// A list of texts in the pickle format, protocol 4. Stored files depend on every byte of this:
//
//   file   = PROTO 4  [FRAME length:8]  EMPTY_LIST MEMOIZE  group*  STOP
//   group  = text APPEND  |  MARK text+ APPENDS
//   text   = (SHORT_BINUNICODE length:1  |  BINUNICODE length:4)  UTF-8 bytes  MEMOIZE
//
// Lengths are unsigned and little-endian. The frame's length counts the bytes after it, up to and
// including STOP. The full format can build arbitrary objects; none of that is accepted here.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tib::pickle {

struct DecodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes a frame unless the list is empty, the shorter form of each text, APPEND for a list of
// exactly one text, and otherwise groups of up to 1,000.
std::string encode(const std::vector<std::string>& texts);

// Throws DecodeError for anything but the layout above. Bytes after STOP are ignored.
std::vector<std::string> decode(std::string_view bytes);

}  // namespace tib::pickle
