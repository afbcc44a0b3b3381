// The extension rule of DOS names and the length of a base name.
#include "common/file_names.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace tarn {

namespace {

// The length of the well-formed UTF-8 sequence that begins the text (shortest form, no
// surrogate, at most U+10FFFF), or nothing when it begins with none.
std::optional<std::size_t> utf8_sequence_length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80;  // the range of the second byte, narrowed where a longer form exists
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return std::nullopt;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return std::nullopt;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return std::nullopt;
  }
  return length;
}

// The bytes of the first `limit` characters of a text, counting a UTF-8 sequence as one
// character; by bytes when the text is not UTF-8 throughout.
std::size_t bytes_of_characters(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  std::size_t characters = 0;
  std::size_t cut = text.size();
  while (end < text.size()) {
    const auto length = utf8_sequence_length(text.substr(end));
    if (!length) return std::min(limit, text.size());
    if (characters == limit && cut == text.size()) cut = end;
    end += *length;
    ++characters;
  }
  return cut;
}

}  // namespace

std::string with_extension(std::string_view name, std::string_view extension) {
  const std::size_t separator = name.find_last_of("\\/");
  const std::size_t dot = name.rfind('.');
  const bool has_extension =
      dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator);
  std::string result(has_extension ? name.substr(0, dot) : name);
  result += '.';
  result += extension;
  return result;
}

std::string cut_base_name(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/");
  const std::size_t start = separator == std::string_view::npos ? 0 : separator + 1;
  return std::string(
      name.substr(0, start + bytes_of_characters(name.substr(start), BASE_NAME_LIMIT)));
}

}  // namespace tarn
