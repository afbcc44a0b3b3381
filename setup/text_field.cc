// The line editor of a text field: each key's effect on the text and its cursor.
#include "setup/text_field.h"

#include <algorithm>

#include "setup/model.h"

namespace tarn::setup {
namespace {

constexpr char32_t CTRL_A = 0x01;
constexpr char32_t CTRL_E = 0x05;
constexpr char32_t CTRL_K = 0x0B;
constexpr char32_t CTRL_U = 0x15;

bool control_key(const Key& key, char32_t control) {
  return key.code == KeyCode::character && key.character == control;
}

}  // namespace

LineEdit line_at_end(std::string text) {
  const std::size_t end = text.size();
  return {std::move(text), end};
}

bool edit_line(LineEdit& line, const Key& key) {
  std::size_t& cursor = line.cursor;
  cursor = std::min(cursor, line.text.size());
  if (key.code == KeyCode::left) {
    if (cursor > 0) --cursor;
  } else if (key.code == KeyCode::right) {
    if (cursor < line.text.size()) ++cursor;
  } else if (key.code == KeyCode::home || control_key(key, CTRL_A)) {
    cursor = 0;
  } else if (key.code == KeyCode::end || control_key(key, CTRL_E)) {
    cursor = line.text.size();
  } else if (key.code == KeyCode::backspace) {
    if (cursor > 0) line.text.erase(--cursor, 1);
  } else if (key.code == KeyCode::delete_key) {
    if (cursor < line.text.size()) line.text.erase(cursor, 1);
  } else if (control_key(key, CTRL_K)) {
    line.text.erase(cursor);
  } else if (control_key(key, CTRL_U)) {
    line.text.erase(0, cursor);
    cursor = 0;
  } else {
    return false;
  }
  return true;
}

void insert_byte(LineEdit& line, char byte) {
  line.cursor = std::min(line.cursor, line.text.size());
  line.text.insert(line.cursor, 1, byte);
  ++line.cursor;
}

std::size_t first_shown_byte(const LineEdit& line, int width) {
  const std::size_t cells = static_cast<std::size_t>(std::max(1, width));
  return line.cursor < cells ? 0 : line.cursor - cells + 1;
}

}  // namespace tarn::setup
