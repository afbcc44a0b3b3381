// The screen as the setup draws it: a grid of cells, each a character and how it looks, which a
// terminal side shows and a test reads as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::setup {

/// How a cell looks; a terminal without colour shows each in its own way too.
enum class Look : std::uint8_t {
  normal,
  selected,  // the item under the cursor, bold or reversed
  changed,   // a value that differs from its default
  warning,   // a line that the check warns about, and a refusal
  status,    // the title and the status line
};

struct Cell {
  char32_t character = U' ';
  Look look = Look::normal;
  bool operator==(const Cell&) const = default;
};

struct Grid {
  int rows = 0;
  int columns = 0;
  std::vector<Cell> cells;  // row by row
  int cursor_row = -1;      // where the terminal's cursor is shown; -1 when it is hidden
  int cursor_column = -1;

  Cell& at(int row, int column) { return cells[static_cast<std::size_t>(row * columns + column)]; }
  const Cell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row * columns + column)];
  }
};

/// A grid of blanks.
Grid blank_grid(int rows, int columns);

/// Writes ASCII text from a column on, cut at the grid's edge or after `width` cells; returns the
/// column after it.
int put_text(Grid& grid, int row, int column, std::string_view text, Look look, int width = -1);

/// Writes a DOS text, its bytes 128 to 255 as the characters of the PC's character set.
int put_dos_text(Grid& grid, int row, int column, std::string_view text, Look look, int width = -1);

/// Writes a text in UTF-8 (the setup's own texts, host names, messages); a byte that is no
/// UTF-8 shows as "?".
int put_utf8_text(Grid& grid, int row, int column, std::string_view text, Look look,
                  int width = -1);

/// Gives a whole row a look, its characters kept.
void paint_row(Grid& grid, int row, Look look);

/// The grid as text: one line a row, in UTF-8, without the blanks at a line's end.
std::string grid_text(const Grid& grid);

/// The looks of one row, a letter a cell (. normal, S selected, C changed, W warning, T status),
/// for tests.
std::string row_looks(const Grid& grid, int row);

}  // namespace tarn::setup
