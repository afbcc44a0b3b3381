// The way back from a Unicode character to its DOS byte.
#include "platform/code_page.h"

namespace tarn::platform {

std::optional<std::uint8_t> dos_byte(char32_t character) {
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  for (std::size_t i = 0; i < code_page_437.size(); ++i) {
    if (code_page_437[i] == character) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

}  // namespace tarn::platform
