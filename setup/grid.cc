// Writing into the grid of cells, and reading it back as text.
#include "setup/grid.h"

#include <algorithm>

#include "platform/code_page.h"

namespace tarn::setup {
namespace {

// Clips text to one row of a grid and stores a character and a look in each cell it reaches; other
// functions repaint a row or read the cells back. The two byte-wise writers share `put` and differ
// in how a byte becomes a character, while the UTF-8 writer has its own loop because one cell may
// take several bytes. A row outside the grid makes the writers return the column unchanged, and
// columns left of 0 are counted but not stored.
template <typename CharacterOf>
int put(Grid& grid, int row, int column, std::string_view text, Look look, int width,
        CharacterOf character_of) {
  if (row < 0 || row >= grid.rows) return column;
  // The width counts from the start column: on 80 columns, column 70 with width 20 ends at min(80,
  // 90) = 80.
  const int end = width < 0 ? grid.columns : std::min(grid.columns, column + width);
  for (const char byte : text) {
    if (column >= end) break;
    if (column >= 0) grid.at(row, column) = {character_of(static_cast<unsigned char>(byte)), look};
    ++column;
  }
  return column;
}

}  // namespace

Grid blank_grid(int rows, int columns) {
  Grid grid;
  grid.rows = rows;
  grid.columns = columns;
  grid.cells.assign(static_cast<std::size_t>(rows * columns), Cell{});
  return grid;
}

int put_text(Grid& grid, int row, int column, std::string_view text, Look look, int width) {
  return put(grid, row, column, text, look, width, [](unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F ? char32_t{byte} : U'?';
  });
}

int put_dos_text(Grid& grid, int row, int column, std::string_view text, Look look, int width) {
  return put(grid, row, column, text, look, width, [](unsigned char byte) {
    return byte < 0x20 || byte == 0x7F ? U'?' : platform::dos_character(byte);
  });
}

int put_utf8_text(Grid& grid, int row, int column, std::string_view text, Look look, int width) {
  if (row < 0 || row >= grid.rows) return column;
  const int end = width < 0 ? grid.columns : std::min(grid.columns, column + width);
  std::size_t at = 0;
  while (at < text.size() && column < end) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // A byte from 0x80 to 0xBF cannot start a character: length 0 leaves the "?" standing, and the
    // loop still moves on by one byte.
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    char32_t character = U'?';
    if (length == 1) {
      character = lead >= 0x20 && lead != 0x7F ? char32_t{lead} : U'?';
    } else if (length > 1 && at + length <= text.size()) {
      // The mask keeps the lead byte's own bits: C3 A9 gives 0xC3 & 0x1F = 3, then (3 << 6) | 0x29
      // = 0xE9.
      character = lead & (0x7F >> length);
      for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
          character = U'?';
          break;
        }
        character = (character << 6) | (next & 0x3F);
      }
    }
    if (column >= 0) grid.at(row, column) = {character, look};
    ++column;
    at += std::max<std::size_t>(length, 1);
  }
  return column;
}

void paint_row(Grid& grid, int row, Look look) {
  for (int column = 0; column < grid.columns; ++column) grid.at(row, column).look = look;
}

std::string grid_text(const Grid& grid) {
  std::string text;
  for (int row = 0; row < grid.rows; ++row) {
    std::string line;
    for (int column = 0; column < grid.columns; ++column) {
      platform::append_utf8(grid.at(row, column).character, line);
    }
    // On a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole line goes.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

std::string row_looks(const Grid& grid, int row) {
  // Indexed by the value of `Look`, so the letters must keep the order of that enum.
  static constexpr char letters[] = {'.', 'S', 'C', 'W', 'T'};
  std::string looks;
  for (int column = 0; column < grid.columns; ++column) {
    looks += letters[static_cast<int>(grid.at(row, column).look)];
  }
  return looks;
}

}  // namespace tarn::setup
