// The search for a statement after the Ctrl-Z that ends a control file.
#include "language/check_engine/after_the_end.h"

#include <vector>

#include "common/text_bytes.h"
#include "language/char_class.h"

namespace tarn::check_engine {

bool reads_as_statement(std::string_view text, char comment_char) {
  std::size_t i = 0;
  while (i < text.size() && (is_white(text[i]) || static_cast<unsigned char>(text[i]) < 32)) ++i;
  if (i == text.size()) return false;
  return comment_char == 0 ? !is_punctuation(text[i]) : text[i] != comment_char;
}

std::optional<std::string> statement_after_the_end(std::span<const std::uint8_t> after_ctrl_z,
                                                   ByteSource& rest_of_file, char comment_char) {
  std::string current;
  bool in_line = false;
  const auto take = [&](std::uint8_t byte) {
    if (!in_line) {
      if (byte == CTRL_Z || byte == 0 || byte == ' ' || byte == '\t' || byte == '\r' ||
          byte == '\n') {
        return false;
      }
      in_line = true;
    }
    if (byte == '\n' || current.size() == PIECE_LIMIT) {
      in_line = false;
      const bool found = reads_as_statement(current, comment_char);
      if (!found) current.clear();
      return found;
    }
    if (byte != '\r') current += static_cast<char>(byte);
    return false;
  };
  bool found = false;
  for (const std::uint8_t byte : after_ctrl_z) {
    if ((found = take(byte))) break;
  }
  std::vector<std::uint8_t> block(64 * 1024);
  int error = 0;
  while (!found) {
    const long count = rest_of_file.read(block, error);
    if (count <= 0) break;
    for (long i = 0; i < count && !found; ++i) found = take(block[static_cast<std::size_t>(i)]);
  }
  if (!found && in_line) found = reads_as_statement(current, comment_char);
  if (!found) return std::nullopt;
  while (!current.empty() && current.back() == ' ') current.pop_back();
  return current;
}

}  // namespace tarn::check_engine
