// Bytes as the text that an editor holds when it reads a file as Latin-1, which tests and fuzz
// targets send to the language server: each byte a character from U+0000 to U+00FF, in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tarn {

inline std::string latin1_in_utf8(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

}  // namespace tarn
