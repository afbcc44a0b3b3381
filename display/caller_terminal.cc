// The caller's terminal: control bytes, escape sequences and their parameters, the cursor's rules
// and the canvas they write, in one pass over the text.
#include "display/caller_terminal.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace tarn::display {
namespace {

constexpr std::uint8_t ESCAPE = 0x1B;
constexpr std::uint8_t END_OF_TEXT = 0x1A;  // Ctrl-Z
constexpr std::size_t LAST_COLUMN = SCREEN_COLUMNS - 1;
constexpr unsigned NUMBER_LIMIT = 9999;

// The terminal while it reads: the canvas it writes, and what its escapes set. Emptying the screen
// only starts a new clearing and forgets the lines: a row of an earlier clearing is blanked when it
// is written again, or at the end, so that a screen emptied after each write to its last line
// costs a line each time, not the whole canvas.
struct Terminal {
  Canvas canvas;
  Colours colours{};
  CursorPlace saved{};
  bool wrapping = true;
  std::size_t clearing = 0;                // how many times the screen was emptied
  std::vector<std::size_t> row_clearings;  // the clearing in which each row was last written
};

// One escape sequence as read: its parameter bytes, whether intermediate bytes came before its
// final byte, and the final byte.
struct Sequence {
  std::string_view parameters;
  bool intermediates = false;
  std::uint8_t final_byte = 0;
};

// The parameters of a sequence as numbers: a missing one is empty, one past 9999 is 9999. Up to
// the first 16, for the moves and places, which read two at most; `m` reads its list itself.
struct Numbers {
  std::array<std::optional<unsigned>, 16> values{};
  std::size_t count = 0;

  unsigned value(std::size_t index, unsigned fallback) const {
    return index < count && values[index] ? *values[index] : fallback;
  }
  // A count of a move or a place: the default, and 0 as 1.
  unsigned count_or_one(std::size_t index) const { return std::max(value(index, 1), 1u); }
};

// Reads decimal numbers separated by ';'; nothing when another byte is among them.
std::optional<Numbers> numbers_of(std::string_view parameters) {
  Numbers numbers;
  std::optional<unsigned> current;
  auto close = [&] {
    if (numbers.count < numbers.values.size()) numbers.values[numbers.count] = current;
    ++numbers.count;
    current.reset();
  };
  for (const char byte : parameters) {
    if (byte == ';') {
      close();
    } else if (byte >= '0' && byte <= '9') {
      current =
          std::min(current.value_or(0) * 10 + static_cast<unsigned>(byte - '0'), NUMBER_LIMIT);
    } else {
      return std::nullopt;
    }
  }
  if (!parameters.empty()) close();
  numbers.count = std::min(numbers.count, numbers.values.size());
  return numbers;
}

void blank_row(Canvas& canvas, std::size_t line) {
  const auto row = canvas.cells.begin() + static_cast<std::ptrdiff_t>(line * SCREEN_COLUMNS);
  std::fill(row, row + SCREEN_COLUMNS, Cell{});
}

// Makes the line a row of the canvas of this clearing: new rows are blank, one of an earlier
// clearing is blanked first.
void make_room_for(Terminal& terminal, std::size_t line) {
  Canvas& canvas = terminal.canvas;
  if (line >= terminal.row_clearings.size()) {
    canvas.cells.resize((line + 1) * SCREEN_COLUMNS);
    terminal.row_clearings.resize(line + 1, terminal.clearing);
  } else if (terminal.row_clearings[line] != terminal.clearing) {
    blank_row(canvas, line);
    terminal.row_clearings[line] = terminal.clearing;
  }
  canvas.lines = std::max(canvas.lines, line + 1);
}

// Writes a cell where the cursor is, unless that is below the last line a canvas holds.
bool write_cell(Terminal& terminal, const Cell& cell, std::size_t column) {
  Canvas& canvas = terminal.canvas;
  if (canvas.cursor.line >= SCREEN_LINE_LIMIT) {
    canvas.cut = true;
    return false;
  }
  make_room_for(terminal, canvas.cursor.line);
  canvas.cells[canvas.cursor.line * SCREEN_COLUMNS + column] = cell;
  return true;
}

// The canvas once the text has arrived: its rows of earlier clearings blank, no row below its
// lowest line.
Canvas finished_canvas(Terminal& terminal) {
  Canvas& canvas = terminal.canvas;
  for (std::size_t line = 0; line < canvas.lines; ++line) {
    if (terminal.row_clearings[line] != terminal.clearing) blank_row(canvas, line);
  }
  canvas.cells.resize(canvas.lines * SCREEN_COLUMNS);
  return std::move(canvas);
}

void next_line(Canvas& canvas) {
  canvas.cursor.line = std::min(canvas.cursor.line + 1, SCREEN_LINE_LIMIT);
}

void place_character(Terminal& terminal, std::uint8_t byte) {
  Canvas& canvas = terminal.canvas;
  write_cell(terminal, {byte, terminal.colours}, canvas.cursor.column);
  if (canvas.cursor.column < LAST_COLUMN) {
    ++canvas.cursor.column;
  } else if (terminal.wrapping) {
    canvas.cursor.column = 0;
    next_line(canvas);
  }
}

// One parameter of a list that numbers_of has read: a missing one is 0.
unsigned number_of(std::string_view digits) {
  unsigned number = 0;
  for (const char digit : digits) {
    number = std::min(number * 10 + static_cast<unsigned>(digit - '0'), NUMBER_LIMIT);
  }
  return number;
}

void set_colour(Colours& colours, unsigned code) {
  if (code == 0)
    colours = {};
  else if (code == 1)
    colours.bright = true;
  else if (code == 5)
    colours.blink = true;
  else if (code == 7)
    colours.reverse = true;
  else if (code == 8)
    colours.concealed = true;
  else if (code >= 30 && code <= 37)
    colours.foreground = static_cast<std::uint8_t>(code - 30);
  else if (code >= 40 && code <= 47)
    colours.background = static_cast<std::uint8_t>(code - 40);
}

// Sets the colours by each of the parameters in turn, however many there are (no parameter is 0).
void set_colours(Colours& colours, std::string_view parameters) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(parameters.find(';', start), parameters.size());
    set_colour(colours, number_of(parameters.substr(start, end - start)));
    if (end == parameters.size()) return;
    start = end + 1;
  }
}

void clear_to_end_of_line(Terminal& terminal) {
  Canvas& canvas = terminal.canvas;
  for (std::size_t column = canvas.cursor.column; column < SCREEN_COLUMNS; ++column) {
    if (!write_cell(terminal, {' ', terminal.colours}, column)) return;
  }
}

// `h` and `l` with "=7" or "?7": wrapping on and off. Whether the sequence was one of those.
bool switch_wrapping(Terminal& terminal, const Sequence& sequence) {
  const std::string_view parameters = sequence.parameters;
  if (sequence.final_byte != 'h' && sequence.final_byte != 'l') return false;
  if (parameters != "=7" && parameters != "?7") return false;
  terminal.wrapping = sequence.final_byte == 'h';
  return true;
}

// Carries out a sequence of the numbers' form; whether the terminal knows it.
bool carry_out(Terminal& terminal, const Sequence& sequence, const Numbers& numbers) {
  CursorPlace& cursor = terminal.canvas.cursor;
  switch (sequence.final_byte) {
    case 'A':
      cursor.line -= std::min<std::size_t>(cursor.line, numbers.count_or_one(0));
      return true;
    case 'B':
      cursor.line = std::min(cursor.line + numbers.count_or_one(0), SCREEN_LINE_LIMIT);
      return true;
    case 'C':
      cursor.column = std::min<std::size_t>(cursor.column + numbers.count_or_one(0), LAST_COLUMN);
      return true;
    case 'D':
      cursor.column -= std::min<std::size_t>(cursor.column, numbers.count_or_one(0));
      return true;
    case 'H':
    case 'f':
      cursor.line = numbers.count_or_one(0) - 1;
      cursor.column = std::min<std::size_t>(numbers.count_or_one(1), SCREEN_COLUMNS) - 1;
      return true;
    case 'J':
      if (numbers.value(0, 0) == 2) {
        ++terminal.clearing;
        terminal.canvas.lines = 0;
        cursor = {};
      }
      return true;
    case 'K':
      clear_to_end_of_line(terminal);
      return true;
    case 's':
      terminal.saved = cursor;
      return true;
    case 'u':
      cursor = terminal.saved;
      return true;
    case 'm':
      set_colours(terminal.colours, sequence.parameters);
      return true;
    default:
      return false;
  }
}

void carry_out(Terminal& terminal, const Sequence& sequence) {
  bool known = false;
  if (!sequence.intermediates) {
    if (const std::optional<Numbers> numbers = numbers_of(sequence.parameters)) {
      known = carry_out(terminal, sequence, *numbers);
    } else {
      known = switch_wrapping(terminal, sequence);
    }
  }
  if (known) return;
  Canvas& canvas = terminal.canvas;
  if (canvas.passed_over++ == 0) canvas.first_passed_over = canvas.cursor.line + 1;
}

// Reads the sequence whose "[" lies at `at`; the place after it, or nothing when the text ends
// (or a Ctrl-Z comes) before its final byte.
std::optional<std::size_t> read_sequence(std::span<const std::uint8_t> text, std::size_t at,
                                         Sequence& sequence) {
  std::size_t i = at + 1;
  const std::size_t parameters_start = i;
  while (i < text.size() && text[i] >= 0x30 && text[i] <= 0x3F) ++i;
  sequence.parameters = {reinterpret_cast<const char*>(text.data()) + parameters_start,
                         i - parameters_start};
  const std::size_t intermediates_start = i;
  while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x2F) ++i;
  sequence.intermediates = i > intermediates_start;
  if (i >= text.size() || text[i] == END_OF_TEXT) return std::nullopt;
  sequence.final_byte = text[i];
  return i + 1;
}

// Carries out a control byte; whether the byte was one.
bool carry_out_control(Canvas& canvas, std::uint8_t byte) {
  CursorPlace& cursor = canvas.cursor;
  switch (byte) {
    case '\r':
      cursor.column = 0;
      return true;
    case '\n':
      next_line(canvas);
      return true;
    case '\b':
      if (cursor.column > 0) --cursor.column;
      return true;
    case '\t':
      cursor.column = std::min((cursor.column / 8 + 1) * 8, LAST_COLUMN);
      return true;
    case '\a':
    case '\0':
      return true;
    default:
      return false;
  }
}

}  // namespace

Canvas interpret_screen(std::span<const std::uint8_t> text) {
  Terminal terminal;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::uint8_t byte = text[i];
    if (byte == END_OF_TEXT) break;
    if (byte == ESCAPE) {
      if (i + 1 >= text.size()) break;  // cut off: the terminal still waits for the rest
      if (text[i + 1] == '[') {
        Sequence sequence;
        const std::optional<std::size_t> after = read_sequence(text, i + 1, sequence);
        if (!after) break;
        carry_out(terminal, sequence);
        i = *after;
        continue;
      }
    } else if (carry_out_control(terminal.canvas, byte)) {
      ++i;
      continue;
    }
    place_character(terminal, byte);
    ++i;
  }
  return finished_canvas(terminal);
}

ShownColours shown_colours(const Colours& colours, bool ice_colours) {
  // The escapes' colour order, and the PC's.
  static constexpr std::array<std::uint8_t, 8> pc_colour{0, 4, 2, 6, 1, 5, 3, 7};
  std::uint8_t foreground = pc_colour[colours.foreground & 7];
  std::uint8_t background = pc_colour[colours.background & 7];
  if (colours.reverse) std::swap(foreground, background);
  if (colours.bright) foreground = static_cast<std::uint8_t>(foreground + 8);
  const bool bright_background = colours.blink && ice_colours;
  if (bright_background) background = static_cast<std::uint8_t>(background + 8);
  if (colours.concealed) foreground = background;
  return {foreground, background, colours.blink && !ice_colours};
}

std::uint8_t attribute_byte(const ShownColours& colours) {
  return static_cast<std::uint8_t>((colours.foreground & 0x0F) | (colours.background & 0x0F) << 4 |
                                   (colours.blinking ? 0x80 : 0));
}

}  // namespace tarn::display
