// The extension rule of DOS names and the length of a base name.
#include "common/file_names.h"

#include <algorithm>
#include <cstdint>

#include "platform/code_page.h"

namespace tarn {

namespace {

// The bytes of the first `limit` characters of a text, counting a UTF-8 sequence as one
// character; by bytes when the text is not UTF-8 throughout.
std::size_t bytes_of_characters(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  std::size_t characters = 0;
  std::size_t cut = text.size();
  while (end < text.size()) {
    const auto* const at = reinterpret_cast<const std::uint8_t*>(text.data()) + end;
    const platform::Utf8Character character =
        platform::utf8_character(at, at + (text.size() - end));
    if (character.state != platform::Utf8::whole) return std::min(limit, text.size());
    if (characters == limit && cut == text.size()) cut = end;
    end += character.length;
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
