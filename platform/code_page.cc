// The way back from a Unicode character to its DOS byte, and DOS texts in UTF-8.
#include "platform/code_page.h"

namespace tarn::platform {

std::optional<std::uint8_t> dos_byte(char32_t character) {
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  for (std::size_t i = 0; i < code_page_437.size(); ++i) {
    if (code_page_437[i] == character) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

void append_utf8(char32_t character, std::string& out) {
  const auto unit = [](char32_t bits) { return static_cast<char>(bits); };
  if (character < 0x80) {
    out += unit(character);
  } else if (character < 0x800) {
    out += unit(0xC0 | (character >> 6));
    out += unit(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    out += unit(0xE0 | (character >> 12));
    out += unit(0x80 | ((character >> 6) & 0x3F));
    out += unit(0x80 | (character & 0x3F));
  } else {
    out += unit(0xF0 | (character >> 18));
    out += unit(0x80 | ((character >> 12) & 0x3F));
    out += unit(0x80 | ((character >> 6) & 0x3F));
    out += unit(0x80 | (character & 0x3F));
  }
}

std::string dos_text_in_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) append_utf8(dos_character(static_cast<std::uint8_t>(c)), out);
  return out;
}

}  // namespace tarn::platform
