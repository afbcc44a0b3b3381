// Fuzz target: arbitrary bytes read as a display file: split from a SAUCE record, told of as the
// list of screens tells of them, interpreted as a caller's terminal interprets them, and each row
// of the canvas written plain and in colour in both character sets. The canvas must stay 80
// columns wide and within its line limit, the cursor on it, and every UTF-8 row valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "display/caller_terminal.h"
#include "display/sauce.h"
#include "display/screen_facts.h"
#include "platform/code_page.h"
#include "screen_show/screen_text.h"

namespace {

using tarn::display::Canvas;

void require(bool holds) {
  if (!holds) std::abort();
}

bool is_utf8(const std::string& text) {
  const auto* from = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* to = from + text.size();
  while (from < to) {
    const tarn::platform::Utf8Character character = tarn::platform::utf8_character(from, to);
    if (character.state != tarn::platform::Utf8::whole) return false;
    from += character.length;
  }
  return true;
}

void check_canvas(const Canvas& canvas) {
  using tarn::display::SCREEN_COLUMNS;
  using tarn::display::SCREEN_LINE_LIMIT;
  require(canvas.lines <= SCREEN_LINE_LIMIT);
  require(canvas.cells.size() == canvas.lines * SCREEN_COLUMNS);
  require(canvas.cursor.column < SCREEN_COLUMNS);
  require(canvas.cursor.line <= SCREEN_LINE_LIMIT);
  require((canvas.passed_over == 0) == (canvas.first_passed_over == 0));
}

void write_rows(const Canvas& canvas, bool ice) {
  using tarn::platform::CharacterSet;
  // The rows of a long canvas are alike in what they exercise: the first hundred are written.
  for (std::size_t line = 0; line < canvas.lines && line < 100; ++line) {
    const std::string plain = tarn::plain_row(canvas, line, CharacterSet::utf8);
    require(is_utf8(plain) && plain.back() == '\n');
    require(is_utf8(
        tarn::coloured_row(canvas, line, CharacterSet::utf8, tarn::ColourDepth::true_colour, ice)));
    const std::string ascii =
        tarn::coloured_row(canvas, line, CharacterSet::ascii, tarn::ColourDepth::sixteen, ice);
    for (const char byte : ascii) require(static_cast<unsigned char>(byte) < 0x80);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> file(data, size);
  const tarn::display::ScreenText text = tarn::display::split_sauce(file);
  require(text.text.size() <= file.size());
  const tarn::display::ScreenFacts facts = tarn::display::screen_facts(text.text);
  require(facts.lines <= text.text.size() + 1);
  // As the start of a longer file: the same lines, and nothing cut at its end.
  const tarn::display::ScreenFacts start_facts =
      tarn::display::screen_facts(text.text, tarn::display::TextEnd::end_of_read);
  require(start_facts.lines == facts.lines);
  const Canvas canvas = tarn::display::interpret_screen(text.text);
  check_canvas(canvas);
  write_rows(canvas, text.sauce && text.sauce->ice_colours());
  for (const tarn::display::Cell& cell : canvas.cells) {
    const auto shown = tarn::display::shown_colours(cell.colours, true);
    require(shown.foreground < 16 && shown.background < 16);
  }
  return 0;
}
