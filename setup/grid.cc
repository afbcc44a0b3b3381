// Writing into the grid of cells, and reading it back as text.
#include "setup/grid.h"

#include <algorithm>

#include "platform/code_page.h"

namespace tarn::setup {
namespace {

template <typename CharacterOf>
int put(Grid& grid, int row, int column, std::string_view text, Look look, int width,
        CharacterOf character_of) {
  if (row < 0 || row >= grid.rows) return column;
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
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

std::string row_looks(const Grid& grid, int row) {
  static constexpr char letters[] = {'.', 'S', 'C', 'W', 'T'};
  std::string looks;
  for (int column = 0; column < grid.columns; ++column) {
    looks += letters[static_cast<int>(grid.at(row, column).look)];
  }
  return looks;
}

}  // namespace tarn::setup
