// The facts of a screen's text, from one pass over its bytes as a caller's terminal takes them,
// and one over its UTF-8 form.
#include "display/screen_facts.h"

#include <algorithm>
#include <cstdint>

#include "common/text_bytes.h"
#include "platform/code_page.h"

namespace tarn::display {

namespace {

constexpr unsigned char ESCAPE = 0x1B;

// Whether a sequence's parameter bytes are numbers alone, separated by ';', and its first number.
struct SequenceNumbers {
  bool numbers_alone = true;
  unsigned first = 0;
};

SequenceNumbers numbers_of(std::span<const unsigned char> parameters) {
  SequenceNumbers numbers;
  bool in_first = true;
  for (const unsigned char byte : parameters) {
    if (byte == ';') {
      in_first = false;
    } else if (byte < '0' || byte > '9') {
      numbers.numbers_alone = false;
    } else if (in_first) {
      numbers.first = std::min(numbers.first * 10 + (byte - '0'), 9999u);
    }
  }
  return numbers;
}

// Whether the caller's terminal moves the cursor for the sequence from its ESC at `from` to its
// final byte: up, down, right, left, to a place (H, f), back to the saved place, and the clearing
// of the screen (J with 2), which puts it at the top left; each with numbers alone and no byte
// between them and the final one, since the terminal passes any other over.
bool moves_cursor(std::span<const unsigned char> text, std::size_t from, std::size_t final_index) {
  std::size_t end = from + 2;
  while (end < final_index && text[end] >= 0x30 && text[end] <= 0x3F) ++end;
  if (end != final_index) return false;  // an intermediate byte
  const SequenceNumbers numbers = numbers_of(text.subspan(from + 2, end - from - 2));
  if (!numbers.numbers_alone) return false;
  switch (text[final_index]) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'H':
    case 'f':
    case 'u':
      return true;
    case 'J':
      return numbers.first == 2;
    default:
      return false;
  }
}

// Where an escape sequence that begins at `from` (its ESC) ends: the index of its final byte, or
// the end of the text when it is cut off. A byte that can be no final ends the sequence before it.
struct SequenceEnd {
  std::size_t final_index;
  bool cut;
  bool complete;  // a final byte from 0x40 to 0x7E ends it
};

SequenceEnd sequence_end(std::span<const unsigned char> text, std::size_t from) {
  std::size_t i = from + 2;
  while (i < text.size() && text[i] >= 0x30 && text[i] <= 0x3F) ++i;
  while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x2F) ++i;
  if (i == text.size()) return {i, true, false};
  if (text[i] >= 0x40 && text[i] <= 0x7E) return {i, false, true};
  return {i - 1, false, false};
}

// The offset of the first UTF-8 sequence of two or more bytes when all of the text decodes as
// UTF-8 and holds one; empty otherwise. A character cut short by the end of the text counts when
// the file goes on past it.
std::optional<std::size_t> first_utf8_sequence(std::span<const unsigned char> text,
                                               bool file_goes_on) {
  std::optional<std::size_t> first;
  const std::uint8_t* const end = text.data() + text.size();
  for (std::size_t i = 0; i < text.size();) {
    const platform::Utf8Character c = platform::utf8_character(text.data() + i, end);
    if (c.state == platform::Utf8::cut_short && file_goes_on) break;
    if (c.state != platform::Utf8::whole) return std::nullopt;
    if (c.length >= 2 && !first) first = i;
    i += c.length;
  }
  return first;
}

// The line being read, as the pass over the text goes.
struct LineState {
  std::size_t number = 1;
  std::size_t start = 0;
  std::size_t column = 0;  // the columns taken so far; the next character goes into column + 1
  std::size_t width = 0;
  bool moves = false;
  std::optional<ScreenPlace> past_edge;  // its first character past the last column
};

void end_line(LineState& line, ScreenFacts& facts) {
  facts.widest = std::max(facts.widest, line.width);
  if (line.past_edge && !line.moves && !facts.first_long_line)
    facts.first_long_line = line.past_edge;
}

void place_character(LineState& line, std::size_t offset) {
  ++line.column;
  line.width = std::max(line.width, line.column);
  // Past the edge: at column 81, or further where a TAB after the 80th column jumped.
  if (line.column > SCREEN_COLUMNS && !line.past_edge) {
    line.past_edge = ScreenPlace{line.number, line.column, offset, line.start};
  }
}

}  // namespace

std::span<const unsigned char> text_before_end(std::span<const unsigned char> text) {
  const auto end = std::find(text.begin(), text.end(), static_cast<unsigned char>(CTRL_Z));
  return text.first(static_cast<std::size_t>(end - text.begin()));
}

ScreenFacts screen_facts(std::span<const unsigned char> whole_text, TextEnd end_of_text) {
  const std::span<const unsigned char> text = text_before_end(whole_text);
  // The file goes on past the text where only a read's bound, not a Ctrl-Z, ends it.
  const bool file_goes_on = end_of_text == TextEnd::end_of_read && text.size() == whole_text.size();
  ScreenFacts facts;
  const std::optional<std::size_t> utf8 = first_utf8_sequence(text, file_goes_on);
  facts.looks_utf8 = utf8.has_value();
  LineState line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (utf8 && i == *utf8)
      facts.first_utf8 = ScreenPlace{line.number, line.column + 1, i, line.start};
    const unsigned char byte = text[i];
    if (byte == '\n') {
      end_line(line, facts);
      const std::size_t next = line.number + 1;
      line = LineState{};
      line.number = next;
      line.start = i + 1;
    } else if (byte == '\r') {
      line.column = 0;
    } else if (byte == '\t') {
      // To the next multiple of 8, where the caller's terminal stops it in column 80 (once the
      // line is past the edge, only its width is counted on).
      const std::size_t stop = (line.column / 8 + 1) * 8;
      line.column = line.column < SCREEN_COLUMNS ? std::min(stop, SCREEN_COLUMNS - 1) : stop;
      line.width = std::max(line.width, line.column);
    } else if (byte == '\b') {
      if (line.column > 0) --line.column;
    } else if (byte == '\a' || byte == '\0') {
      // Shown as nothing.
    } else if (byte == ESCAPE && i + 1 == text.size()) {
      if (!file_goes_on)
        facts.cut_escape = ScreenPlace{line.number, line.column + 1, i, line.start};
    } else if (byte == ESCAPE && text[i + 1] == '[') {
      facts.has_escapes = true;
      const SequenceEnd end = sequence_end(text, i);
      if (end.cut) {
        if (!file_goes_on)
          facts.cut_escape = ScreenPlace{line.number, line.column + 1, i, line.start};
        break;
      }
      if (end.complete && moves_cursor(text, i, end.final_index)) line.moves = true;
      i = end.final_index;
    } else {
      place_character(line, i);
    }
  }
  // The last line counts without its line end; a text that ends with one has no line after it.
  const bool ends_open = !text.empty() && text.back() != '\n';
  if (ends_open) end_line(line, facts);
  facts.lines = ends_open ? line.number : line.number - 1;
  return facts;
}

}  // namespace tarn::display
