// The line editor of a text field: the keys that move its cursor and erase, as a shell's line
// does, over a text of DOS bytes (one cell a byte).
#pragma once

#include <cstddef>
#include <string>

namespace tarn::setup {

struct Key;

/// A text being edited and its cursor, a byte position from 0 to the text's size.
struct LineEdit {
  std::string text;
  std::size_t cursor = 0;
};

/// A line edit of the text with its cursor at the end.
LineEdit line_at_end(std::string text);

/// Carries out a key that moves the cursor or erases (Left, Right, Home, End, Backspace, Delete,
/// Ctrl-A, Ctrl-E, Ctrl-K, Ctrl-U); false when the key is none of them.
bool edit_line(LineEdit& line, const Key& key);

/// Puts a byte in at the cursor, which moves past it.
void insert_byte(LineEdit& line, char byte);

/// The first byte of the text shown in a field `width` cells wide (the cursor's cell one of
/// them), so that the cursor stays in view.
std::size_t first_shown_byte(const LineEdit& line, int width);

}  // namespace tarn::setup
