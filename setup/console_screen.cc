// The setup's terminal on the Windows console: the grid drawn as console cells, a row written
// only when it changed, the console's key events turned into the model's keys.
#include "setup/console_screen.h"

#include <span>

#include "platform/platform.h"
#include "platform/terminal.h"
#include "setup/terminal.h"

namespace tarn::setup {
namespace {

namespace vk = platform::virtual_keys;
namespace control = platform::control_keys;

// The console's 16 colours: a foreground, and a background sixteen times that.
enum Colour : std::uint16_t {
  black = 0x0,
  blue = 0x1,
  cyan = 0x3,
  red = 0x4,
  grey = 0x7,
  bright = 0x8,
  yellow = 0x6 | bright,
  white = grey | bright,
};
constexpr std::uint16_t on(std::uint16_t background) { return background << 4; }
constexpr std::uint16_t underscore = 0x8000;  // the console's COMMON_LVB_UNDERSCORE

std::optional<Key> key_of_virtual_key(std::uint16_t virtual_key, bool shift) {
  switch (virtual_key) {
    case vk::up:
      return Key{KeyCode::up};
    case vk::down:
      return Key{KeyCode::down};
    case vk::left:
      return Key{KeyCode::left};
    case vk::right:
      return Key{KeyCode::right};
    case vk::enter:
      return Key{KeyCode::enter};
    case vk::escape:
      return Key{KeyCode::escape};
    case vk::tab:
      return Key{shift ? KeyCode::back_tab : KeyCode::tab};
    case vk::page_up:
      return Key{KeyCode::page_up};
    case vk::page_down:
      return Key{KeyCode::page_down};
    case vk::home:
      return Key{KeyCode::home};
    case vk::end:
      return Key{KeyCode::end};
    case vk::backspace:
      return Key{KeyCode::backspace};
    case vk::delete_key:
      return Key{KeyCode::delete_key};
    case vk::f1:
      return Key{KeyCode::f1};
    default:
      return std::nullopt;
  }
}

// A control character as the curses side reads it from a terminal.
Key key_of_control_character(char32_t character) {
  switch (character) {
    case 0x08:
    case 0x7F:
      return {KeyCode::backspace, 0};
    case 0x09:
      return {KeyCode::tab, 0};
    case 0x0A:
    case 0x0D:
      return {KeyCode::enter, 0};
    case 0x1B:
      return {KeyCode::escape, 0};
    default:
      return typed(character);
  }
}

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

class ConsoleTerminal final : public Terminal {
 public:
  ConsoleTerminal(std::unique_ptr<platform::Console> console, bool colour)
      : console_(std::move(console)), colour_(colour) {}

  int rows() const override { return console_->rows(); }
  int columns() const override { return console_->columns(); }

  void show(const Grid& grid) override { write_frame(grid, colour_, frame_, *console_); }

  TerminalEvent next_event(int milliseconds) override {
    const platform::ConsoleEvent event = console_->next_event(milliseconds);
    if (event.kind == platform::ConsoleEvent::Kind::resized) {
      return {TerminalEvent::Kind::resized, {}};
    }
    if (event.kind != platform::ConsoleEvent::Kind::key) return {};
    const std::optional<Key> key = key_of(event.key, reading_);
    if (!key) return {};
    return {TerminalEvent::Kind::key, *key};
  }

 private:
  std::unique_ptr<platform::Console> console_;
  bool colour_;
  ConsoleFrame frame_;
  KeyReading reading_;
};

bool colour_wanted() {
  const std::optional<std::string> no_colour = platform::environment("NO_COLOR");
  return !(no_colour && !no_colour->empty());
}

}  // namespace

std::optional<Key> key_of(const platform::ConsoleKey& key, KeyReading& reading) {
  const bool shift = (key.control_state & control::shift) != 0;
  const bool ctrl = (key.control_state & (control::left_ctrl | control::right_ctrl)) != 0;
  const bool alt = (key.control_state & (control::left_alt | control::right_alt)) != 0;
  const char16_t high = reading.high_surrogate;
  reading.high_surrogate = 0;
  if (std::optional<Key> named = key_of_virtual_key(key.virtual_key, shift)) return named;
  const char16_t unit = key.character;
  if (is_high_surrogate(unit)) {
    reading.high_surrogate = unit;
    return std::nullopt;
  }
  if (is_low_surrogate(unit)) {
    if (high == 0) return std::nullopt;
    return typed(0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{unit} - 0xDC00));
  }
  // Ctrl with a letter is the letter's control character, as a terminal sends it; Ctrl and Alt
  // together (AltGr) type the character that the keyboard gives.
  const bool letter = key.virtual_key >= 'A' && key.virtual_key <= 'Z';
  if (ctrl && !alt && letter) return key_of_control_character(key.virtual_key - 'A' + 1);
  if (unit == 0 || (alt && !ctrl)) return std::nullopt;
  if (unit < 0x20 || unit == 0x7F) return key_of_control_character(unit);
  return typed(unit);
}

std::uint16_t console_colours(Look look, bool colour) {
  switch (look) {
    case Look::normal:
      return grey;
    case Look::selected:
      return colour ? white | on(blue) : black | on(grey);
    case Look::changed:
      return colour ? yellow : white;
    case Look::warning:
      return colour ? (red | bright) : grey | underscore;
    case Look::status:
      return colour ? black | on(cyan) : black | on(grey);
  }
  return grey;
}

void write_frame(const Grid& grid, bool colour, ConsoleFrame& last,
                 platform::ConsoleWriter& writer) {
  const bool same_size = last.rows == grid.rows && last.columns == grid.columns &&
                         last.cells.size() == grid.cells.size();
  if (!same_size) {
    last.rows = grid.rows;
    last.columns = grid.columns;
    last.cells.assign(grid.cells.size(), platform::ConsoleCell{});
    // What the last frame showed beyond the new size would stay on the screen.
    writer.clear();
  }
  std::vector<platform::ConsoleCell> row_cells(static_cast<std::size_t>(grid.columns));
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      const Cell& cell = grid.at(row, column);
      // The console holds UTF-16: a character beyond it (none of the DOS set) shows as "?".
      const char16_t character =
          cell.character < 0x10000 && !(cell.character >= 0xD800 && cell.character < 0xE000)
              ? static_cast<char16_t>(cell.character)
              : u'?';
      row_cells[static_cast<std::size_t>(column)] = {character, console_colours(cell.look, colour)};
    }
    const auto start = last.cells.begin() + static_cast<std::ptrdiff_t>(row) * grid.columns;
    if (same_size && std::equal(row_cells.begin(), row_cells.end(), start)) continue;
    std::copy(row_cells.begin(), row_cells.end(), start);
    writer.write_row(row, std::span<const platform::ConsoleCell>(row_cells));
  }
  last.cursor_row = grid.cursor_row;
  last.cursor_column = grid.cursor_column;
  writer.place_cursor(grid.cursor_row, grid.cursor_column);
}

std::unique_ptr<Terminal> open_terminal(std::string& error) {
  std::unique_ptr<platform::Console> console = platform::Console::open(error);
  if (console == nullptr) return nullptr;
  return std::make_unique<ConsoleTerminal>(std::move(console), colour_wanted());
}

}  // namespace tarn::setup
