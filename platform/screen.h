// What showing a screen asks of the host: the size of the terminal that standard output is, a key
// read from that terminal, escapes let through to a console or the console's own colours, and a
// PNG drawn by libansilove, which is loaded only when one is asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::platform {

/// The size of a terminal in lines and columns.
struct TerminalSize {
  int lines = 0;
  int columns = 0;
};

/// The size of the terminal that standard output is; empty when it is none, or its size is not
/// known.
std::optional<TerminalSize> output_terminal_size();

/// A key pressed on the terminal, read without echo and without waiting for a line end: its byte
/// (Ctrl-C as 3); -1 when there is no terminal to read from, or it has gone.
int read_terminal_key();

/// Lets the colour escapes written to standard output through to the console that shows them:
/// on Windows, the console's processing of escapes is switched on; on POSIX a terminal takes them
/// as they are.
void let_escapes_through();

/// Whether standard output is a console whose colours are the PC's attribute bytes (a Windows
/// console), which `write_in_attribute` writes with, rather than a terminal that reads escapes.
bool output_takes_attributes();

/// Writes a text (UTF-8) to standard output's console in the colours of a PC's attribute byte
/// (the foreground in bits 0 to 3, the background in bits 4 to 7), and puts the console's colours
/// back after it; what standard output held before is written first. Returns 0 or the error code;
/// on POSIX, where no console takes attribute bytes, ENOTSUP.
int write_in_attribute(std::string_view text, std::uint8_t attribute);

/// A screen of cells as the PC's text mode holds it, for a drawing: each cell a character byte and
/// an attribute byte, row after row of `columns` cells.
struct BinaryScreen {
  std::span<const std::uint8_t> cells;
  int columns = 80;
  int letter_width = 8;  // pixels of a character: 8, or 9 as the VGA draws them
  bool ice_colours = false;
  bool dos_aspect = true;  // the height stretched as a DOS screen shows 400 lines at 4:3
};

/// A drawing in PNG, or why there is none: `library_missing` when libansilove cannot be loaded
/// (and always on Windows), otherwise the library's error.
struct DrawnScreen {
  std::vector<std::uint8_t> png;
  bool library_missing = false;
  std::string error;
};

/// Draws the screen with libansilove's renderer of binary screens and the IBM PC's 80x25 font,
/// loading the library (libansilove.so.1) at this call, in memory: no file is read or written.
DrawnScreen draw_binary_screen(const BinaryScreen& screen);

}  // namespace tarn::platform
