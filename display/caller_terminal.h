// A caller's ANSI terminal of 80 columns: the bytes of a display file interpreted into a canvas of
// cells, each a code page 437 character with the colours that the caller sees.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "display/screen_facts.h"

namespace tarn::display {

/// The most lines that a canvas holds; what is written below them is cut, and the canvas says so.
inline constexpr std::size_t SCREEN_LINE_LIMIT = 10'000;

/// The colours of a cell as the escapes set them: foreground and background in the order of the
/// escapes (0 black, 1 red, 2 green, 3 brown, 4 blue, 5 magenta, 6 cyan, 7 light grey).
struct Colours {
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool bright = false;
  bool blink = false;
  bool reverse = false;
  bool concealed = false;
  bool operator==(const Colours&) const = default;
};

/// One place of the screen: its character byte and colours. A place that nothing wrote is a blank
/// in light grey on black.
struct Cell {
  std::uint8_t character = ' ';
  Colours colours{};
  bool operator==(const Cell&) const = default;
};

/// A place of the cursor, counted from 0: line and column.
struct CursorPlace {
  std::size_t line = 0;
  std::size_t column = 0;
  bool operator==(const CursorPlace&) const = default;
};

/// The screen that a caller sees once the whole text has arrived.
struct Canvas {
  std::vector<Cell> cells;      // `lines` rows of SCREEN_COLUMNS cells
  std::size_t lines = 0;        // down to the lowest line written
  CursorPlace cursor{};         // where the cursor ended
  bool cut = false;             // something was written below SCREEN_LINE_LIMIT lines and dropped
  std::size_t passed_over = 0;  // escape sequences that the terminal does not know
  std::size_t first_passed_over = 0;  // the line (from 1) of the first of them, 0 when none

  /// The cell at a line and column within the canvas.
  const Cell& at(std::size_t line, std::size_t column) const {
    return cells[line * SCREEN_COLUMNS + column];
  }
};

/// Interprets the text as a caller's terminal does, from a blank screen with the cursor at the
/// top left, up to a Ctrl-Z or the end. Time is linear in the text, memory bounded by the canvas.
Canvas interpret_screen(std::span<const std::uint8_t> text);

/// The colours of a cell as they are shown, on the PC's sixteen colours (0 black, 1 blue, 2
/// green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8 to 15 their bright forms): reverse
/// and concealed applied, blink as a bright background where iCE colours are on.
struct ShownColours {
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool blinking = false;
  bool operator==(const ShownColours&) const = default;
};

/// The colours that a cell is shown in.
ShownColours shown_colours(const Colours& colours, bool ice_colours);

/// The PC's attribute byte of the colours: the foreground in bits 0 to 3, the background in bits 4
/// to 6 and blink in bit 7 (or the background in bits 4 to 7 with iCE colours).
std::uint8_t attribute_byte(const ShownColours& colours);

/// The VGA palette of the sixteen colours, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> vga_palette{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace tarn::display
