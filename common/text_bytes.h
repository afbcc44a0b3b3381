// The bytes that every room reads texts by: ASCII lower case, the Ctrl-Z that ends a DOS text
// file and the UTF-8 byte-order mark.
#pragma once

#include <string>
#include <string_view>

namespace tarn {

/// The byte with which a DOS text file ends, Ctrl-Z.
inline constexpr char CTRL_Z = 26;

/// The mark that begins a file saved as UTF-8.
inline constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

/// A letter from A to Z in lower case; every other byte as it is.
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

/// A text with its letters from A to Z in lower case.
inline std::string ascii_lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = ascii_lower(c);
  return lowered;
}

}  // namespace tarn
