// What can be told of a screen's text without drawing it: its lines, its widest line, whether it
// holds escapes, whether it was saved as UTF-8, and the first places that a caller would see
// wrong.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace tarn::display {

/// A place in a display file's text.
struct ScreenPlace {
  std::size_t line = 0, column = 0;  // 1-based; the column as the caller's screen counts it
  std::size_t offset = 0;            // the place's first byte, from the start of the text
  std::size_t line_start = 0;        // the first byte of its line, from the start of the text
};

/// What a screen's text shows a caller.
struct ScreenFacts {
  std::size_t lines = 0;  // lines of the text (the last one without its line end counted)
  // The widest line in columns, escapes taking none, TAB to a multiple of 8.
  std::size_t widest = 0;
  bool has_escapes = false;  // holds an ESC [ sequence
  bool looks_utf8 = false;   // all of it decodes as UTF-8 and holds a sequence of 2+ bytes
  std::optional<ScreenPlace> first_utf8;  // its first such sequence, when it looks so
  // The first line past column 80 with no cursor move in it, at column 81.
  std::optional<ScreenPlace> first_long_line;
  std::optional<ScreenPlace> cut_escape;  // an escape sequence cut off by the end of the text
};

/// The columns of a caller's screen.
inline constexpr std::size_t SCREEN_COLUMNS = 80;

/// Where a text handed to screen_facts stops: at the end of the file, or at the end of what was
/// read of a longer one, where a sequence or a character that is cut off goes on in the file.
enum class TextEnd { end_of_file, end_of_read };

/// The facts of a screen's text, as split_sauce gives it, up to its first Ctrl-Z.
ScreenFacts screen_facts(std::span<const unsigned char> text, TextEnd end = TextEnd::end_of_file);

/// The text up to its first Ctrl-Z, or all of it.
std::span<const unsigned char> text_before_end(std::span<const unsigned char> text);

}  // namespace tarn::display
