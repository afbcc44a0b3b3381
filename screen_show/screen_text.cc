// The rows of a canvas as text: characters by the code page, colours by the terminal's escapes.
#include "screen_show/screen_text.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "platform/code_page.h"

namespace tarn {
namespace {

using display::Canvas;
using display::Cell;
using display::SCREEN_COLUMNS;
using display::ShownColours;

// The characters that the PC's screen shows for the control bytes 0x00 to 0x1F.
constexpr std::array<char16_t, 32> control_characters{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char32_t house_character = 0x2302;  // the byte 0x7F

char32_t screen_character(std::uint8_t byte) {
  if (byte < 0x20) return control_characters[byte];
  if (byte == 0x7F) return house_character;
  return platform::dos_character(byte);
}

void append_hex(std::uint8_t byte, std::string& out) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out += "\\x";
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

// Appends a cell's character; in ASCII as the modes escape bytes, with the control bytes, which
// a terminal would take as commands, escaped too.
void append_character(std::uint8_t byte, std::uint8_t next, platform::CharacterSet set,
                      std::string& out) {
  if (set == platform::CharacterSet::utf8) {
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
    } else {
      platform::append_utf8(screen_character(byte), out);
    }
    return;
  }
  if (byte < 0x20 || byte >= 0x7F || (byte == '\\' && next == 'x')) {
    append_hex(byte, out);
  } else {
    out += static_cast<char>(byte);
  }
}

std::uint8_t shown_byte(const Cell& cell) { return cell.colours.concealed ? ' ' : cell.character; }

// Where the row's text ends: after its last cell that is not a blank on black.
std::size_t row_end(const Canvas& canvas, std::size_t line, bool coloured, bool ice) {
  std::size_t end = SCREEN_COLUMNS;
  while (end > 0) {
    const Cell& cell = canvas.at(line, end - 1);
    if (shown_byte(cell) != ' ') break;
    if (coloured && display::shown_colours(cell.colours, ice).background != 0) break;
    --end;
  }
  return end;
}

std::uint8_t next_byte(const Canvas& canvas, std::size_t line, std::size_t column,
                       std::size_t end) {
  return column + 1 < end ? shown_byte(canvas.at(line, column + 1)) : 0;
}

// The escapes' colour number of each of the PC's eight colours.
constexpr std::array<int, 8> escape_colour{0, 4, 2, 6, 1, 5, 3, 7};

std::string colour_escape(const ShownColours& colours, ColourDepth depth) {
  char text[96];
  const char* blink = colours.blinking ? ";5" : "";
  if (depth == ColourDepth::true_colour) {
    const std::uint32_t f = display::vga_palette[colours.foreground & 15];
    const std::uint32_t b = display::vga_palette[colours.background & 15];
    std::snprintf(text, sizeof text, "\x1B[0;38;2;%u;%u;%u;48;2;%u;%u;%u%sm", f >> 16,
                  (f >> 8) & 0xFF, f & 0xFF, b >> 16, (b >> 8) & 0xFF, b & 0xFF, blink);
  } else {
    const int foreground =
        (colours.foreground >= 8 ? 90 : 30) + escape_colour[colours.foreground & 7];
    const int background =
        (colours.background >= 8 ? 100 : 40) + escape_colour[colours.background & 7];
    std::snprintf(text, sizeof text, "\x1B[0;%d;%d%sm", foreground, background, blink);
  }
  return text;
}

}  // namespace

ColourDepth colour_depth_of(const char* colorterm) {
  if (colorterm == nullptr) return ColourDepth::sixteen;
  const std::string_view value = colorterm;
  return value == "truecolor" || value == "24bit" ? ColourDepth::true_colour : ColourDepth::sixteen;
}

std::string plain_row(const Canvas& canvas, std::size_t line, platform::CharacterSet set) {
  std::string row;
  const std::size_t end = row_end(canvas, line, false, false);
  for (std::size_t column = 0; column < end; ++column) {
    append_character(shown_byte(canvas.at(line, column)), next_byte(canvas, line, column, end), set,
                     row);
  }
  row += '\n';
  return row;
}

std::vector<ColouredRun> coloured_runs(const Canvas& canvas, std::size_t line,
                                       platform::CharacterSet set, bool ice_colours) {
  std::vector<ColouredRun> runs;
  const std::size_t end = row_end(canvas, line, true, ice_colours);
  for (std::size_t column = 0; column < end; ++column) {
    const Cell& cell = canvas.at(line, column);
    const ShownColours colours = display::shown_colours(cell.colours, ice_colours);
    if (runs.empty() || runs.back().colours != colours) runs.push_back({colours, ""});
    append_character(shown_byte(cell), next_byte(canvas, line, column, end), set, runs.back().text);
  }
  return runs;
}

std::string coloured_row(const Canvas& canvas, std::size_t line, platform::CharacterSet set,
                         ColourDepth depth, bool ice_colours) {
  std::string row;
  const std::vector<ColouredRun> runs = coloured_runs(canvas, line, set, ice_colours);
  for (const ColouredRun& run : runs) row += colour_escape(run.colours, depth) + run.text;
  if (!runs.empty()) row += "\x1B[0m";
  row += '\n';
  return row;
}

}  // namespace tarn
