// The way back from a Unicode character to its DOS byte, DOS texts and host paths in UTF-8, and
// bytes escaped to ASCII.
#include "platform/code_page.h"

#include <cstdio>

namespace tarn::platform {

// Converts between DOS bytes, Unicode characters and UTF-8 text, with no state beyond the constant
// table in the header. Both conversions of whole texts to UTF-8 build on append_utf8; the one for
// host paths first asks utf8_sequence_length at each position whether to copy a sequence or
// translate a single byte. dos_byte searches the table in order: 0x00E9, at index 2, gives 0x82.
std::optional<std::uint8_t> dos_byte(char32_t character) {
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  for (std::size_t i = 0; i < code_page_437.size(); ++i) {
    if (code_page_437[i] == character) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

// The caller passes a valid character, since surrogates and values past 0x10FFFF are not checked
// for. 0x00E9 gives C3 A9.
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
  // No table entry exceeds 0xFFFF, so three bytes per character are always enough.
  out.reserve(text.size() * 3);
  for (const char c : text) append_utf8(dos_character(static_cast<std::uint8_t>(c)), out);
  return out;
}

Utf8Character utf8_character(const std::uint8_t* from, const std::uint8_t* to) {
  const std::uint8_t lead = from[0];
  if (lead < 0x80) return {Utf8::whole, 1, lead};
  std::size_t length;
  char32_t value;
  // The range of the second byte, narrower after some leads: no overlong form, no surrogate,
  // nothing past U+10FFFF.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {Utf8::broken};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (from + i == to) return {Utf8::cut_short};
    if (from[i] < low || from[i] > high) return {Utf8::broken};
    low = 0x80;
    high = 0xBF;
    value = value << 6 | (from[i] & 0x3F);
  }
  return {Utf8::whole, length, value};
}

std::string host_path_in_utf8(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  while (!path.empty()) {
    const auto* const bytes = reinterpret_cast<const std::uint8_t*>(path.data());
    const Utf8Character character = utf8_character(bytes, bytes + path.size());
    const std::size_t length = character.state == Utf8::whole ? character.length : 0;
    if (length == 0) {
      append_utf8(dos_character(static_cast<std::uint8_t>(path.front())), out);
      path.remove_prefix(1);
    } else {
      out += path.substr(0, length);
      path.remove_prefix(length);
    }
  }
  return out;
}

std::string escaped_to_ascii(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    // A literal \x41 in the input becomes \x5Cx41, which cannot be mistaken for an escaped byte.
    const bool escapes_an_x = byte == '\\' && i + 1 < bytes.size() && bytes[i + 1] == 'x';
    if (byte < 0x80 && !escapes_an_x) {
      out += static_cast<char>(byte);
      continue;
    }
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    out += escape;
  }
  return out;
}

}  // namespace tarn::platform
