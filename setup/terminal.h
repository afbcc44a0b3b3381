// The screen side of the setup: a terminal that shows a grid and reads keys. On POSIX hosts it
// is drawn through curses (curses_screen.cc), on Windows with the console's own calls
// (console_screen.cc); nothing else of the setup knows either.
#pragma once

#include <memory>
#include <string>

#include "setup/grid.h"
#include "setup/model.h"

namespace tarn::setup {

/// What the terminal reports.
struct TerminalEvent {
  enum class Kind : std::uint8_t { nothing, key, resized };
  Kind kind = Kind::nothing;
  Key key;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  virtual int rows() const = 0;
  virtual int columns() const = 0;
  /// Shows the grid in place of what the screen showed.
  virtual void show(const Grid& grid) = 0;
  /// The next key or resize, or nothing when none came within the time.
  virtual TerminalEvent next_event(int milliseconds) = 0;
};

/// Takes over the terminal: the full screen, keys as they are typed, colour where the terminal
/// has it and NO_COLOR is not set. The terminal is as it was again once the object goes. Null,
/// with the reason, when the terminal cannot be used.
std::unique_ptr<Terminal> open_terminal(std::string& error);

}  // namespace tarn::setup
