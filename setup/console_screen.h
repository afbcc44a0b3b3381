// The setup's screen on the Windows console: the console's keys as the model's keys, the looks as
// the console's colours, and a frame written as the rows that changed since the last one.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/windows_console.h"
#include "setup/grid.h"
#include "setup/model.h"

namespace tarn::setup {

/// What the reading of keys carries from one key to the next: the first half of a character
/// beyond U+FFFF, which the console gives as two keys.
struct KeyReading {
  char16_t high_surrogate = 0;
};

/// The model's key of a console key, the same that the curses side gives for it; nothing for a
/// key that the setup does not use (Shift, Ctrl and Alt on their own, F2 to F12, Insert, Alt
/// with a letter).
std::optional<Key> key_of(const platform::ConsoleKey& key, KeyReading& reading);

/// The console's colours of a look; without colour, as the curses side shows it without.
std::uint16_t console_colours(Look look, bool colour);

/// What the console was last given: the cells of each row, and the cursor.
struct ConsoleFrame {
  int rows = 0;
  int columns = 0;
  std::vector<platform::ConsoleCell> cells;
  int cursor_row = -1;
  int cursor_column = -1;
};

/// Writes the rows of the grid that differ from the last frame (every row, on a screen cleared
/// first, when the size changed or nothing was written yet), then places the cursor where the grid
/// has it; `last` becomes the frame written.
void write_frame(const Grid& grid, bool colour, ConsoleFrame& last,
                 platform::ConsoleWriter& writer);

}  // namespace tarn::setup
