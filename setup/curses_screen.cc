// The setup's terminal through curses: the grid drawn cell by cell, the looks as colours or as
// bold, reverse and underline, the terminfo keys turned into the model's keys.
#include <curses.h>

#include <cstdint>
#include <cwchar>
#include <iterator>

#include "platform/code_page.h"
#include "platform/platform.h"
#include "platform/terminal.h"
#include "setup/terminal.h"

namespace tarn::setup {
namespace {

// The colour pairs of the looks, after pair 0, the terminal's own.
enum ColourPair : short { changed_pair = 1, warning_pair, status_pair, selected_pair };

class CursesTerminal final : public Terminal {
 public:
  CursesTerminal(SCREEN* screen, bool colour, bool unicode)
      : screen_(screen), colour_(colour), unicode_(unicode) {}
  ~CursesTerminal() override {
    // endwin gives the terminal its modes back, and has to come before delscreen frees the screen
    // it works on.
    endwin();
    delscreen(screen_);
  }
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  int rows() const override { return LINES; }
  int columns() const override { return COLS; }

  void show(const Grid& grid) override {
    for (int row = 0; row < grid.rows && row < LINES; ++row) {
      for (int column = 0; column < grid.columns && column < COLS; ++column) {
        // The last cell of the screen is left alone: writing it scrolls some terminals.
        if (row == LINES - 1 && column == COLS - 1) continue;
        draw_cell(row, column, grid.at(row, column));
      }
    }
    show_cursor(grid);
    wnoutrefresh(stdscr);
    doupdate();
  }

  TerminalEvent next_event(int milliseconds) override {
    timeout(milliseconds);
    if (!unicode_) return next_event_in_bytes();
    wint_t input = 0;
    const int kind = get_wch(&input);
    if (kind == ERR) return {};
    if (kind == KEY_CODE_YES) return function_key(static_cast<int>(input));
    return {TerminalEvent::Kind::key, character_key(static_cast<char32_t>(input))};
  }

 private:
  attr_t attributes_of(Look look) const {
    switch (look) {
      case Look::normal:
        return A_NORMAL;
      case Look::selected:
        // Without colour the selected and status looks are both reversed, and bold alone tells
        // them apart.
        return colour_ ? COLOR_PAIR(selected_pair) | A_BOLD : A_REVERSE | A_BOLD;
      case Look::changed:
        return colour_ ? COLOR_PAIR(changed_pair) | A_BOLD : A_BOLD;
      case Look::warning:
        return colour_ ? COLOR_PAIR(warning_pair) | A_BOLD : A_UNDERLINE;
      case Look::status:
        return colour_ ? COLOR_PAIR(status_pair) : A_REVERSE;
    }
    return A_NORMAL;
  }

  // The cursor of a text field where it is, and no cursor elsewhere.
  static void show_cursor(const Grid& grid) {
    if (grid.cursor_row < 0 || grid.cursor_row >= LINES || grid.cursor_column >= COLS) {
      curs_set(0);
      return;
    }
    curs_set(1);
    move(grid.cursor_row, grid.cursor_column);
  }

  void draw_cell(int row, int column, const Cell& cell) {
    wchar_t text[2] = {static_cast<wchar_t>(cell.character), L'\0'};
    // Without Unicode output, characters past ASCII become a question mark: U+00E9 is drawn as
    // "?", while "A" stays.
    if (!unicode_ && cell.character >= 0x80) text[0] = L'?';
    // The wide calls take the colour pair apart from the other attributes.
    const attr_t attributes = attributes_of(cell.look);
    cchar_t shown;
    setcchar(&shown, text, attributes & ~A_COLOR, static_cast<short>(PAIR_NUMBER(attributes)),
             nullptr);
    mvadd_wch(row, column, &shown);
  }

  static TerminalEvent function_key(int key) {
    const auto pressed = [](KeyCode code) {
      return TerminalEvent{TerminalEvent::Kind::key, {code, 0}};
    };
    switch (key) {
      case KEY_RESIZE:
        return {TerminalEvent::Kind::resized, {}};
      case KEY_UP:
        return pressed(KeyCode::up);
      case KEY_DOWN:
        return pressed(KeyCode::down);
      case KEY_LEFT:
        return pressed(KeyCode::left);
      case KEY_RIGHT:
        return pressed(KeyCode::right);
      case KEY_ENTER:
        return pressed(KeyCode::enter);
      case KEY_BTAB:
        return pressed(KeyCode::back_tab);
      case KEY_PPAGE:
        return pressed(KeyCode::page_up);
      case KEY_NPAGE:
        return pressed(KeyCode::page_down);
      case KEY_HOME:
        return pressed(KeyCode::home);
      case KEY_END:
        return pressed(KeyCode::end);
      case KEY_BACKSPACE:
        return pressed(KeyCode::backspace);
      case KEY_DC:
        return pressed(KeyCode::delete_key);
      case KEY_F(1):
        return pressed(KeyCode::f1);
      default:
        return {};
    }
  }

  // Outside a UTF-8 locale curses' wide reading drops a byte above 127, and the keys read with
  // it, without a word; yet the terminal mostly sends UTF-8 all the same. So the bytes are read
  // one by one: those that form a UTF-8 character are that character, and any other byte is the
  // DOS character it shows, as a statement of TarnCtl --set is read in such a locale.
  TerminalEvent next_event_in_bytes() {
    const int first = getch();
    if (first == ERR) return {};
    if (first >= KEY_MIN) return function_key(first);
    if (first < 0x80)
      return {TerminalEvent::Kind::key, character_key(static_cast<char32_t>(first))};
    std::uint8_t bytes[4] = {static_cast<std::uint8_t>(first)};
    std::size_t count = 1;
    // The rest of a character comes with its first byte; a key typed later is not waited for.
    timeout(25);
    while (count < std::size(bytes) &&
           platform::utf8_character(bytes, bytes + count).state == platform::Utf8::cut_short) {
      const int next = getch();
      if (next == ERR) break;
      if (next >= KEY_MIN || next > 0xFF) {
        ungetch(next);
        break;
      }
      bytes[count++] = static_cast<std::uint8_t>(next);
    }
    const platform::Utf8Character read = platform::utf8_character(bytes, bytes + count);
    if (read.state == platform::Utf8::whole) {
      for (std::size_t i = count; i > read.length; --i) ungetch(bytes[i - 1]);
      return {TerminalEvent::Kind::key, typed(read.character)};
    }
    for (std::size_t i = count; i > 1; --i) ungetch(bytes[i - 1]);
    return {TerminalEvent::Kind::key, typed(platform::dos_character(bytes[0]))};
  }

  static Key character_key(char32_t character) {
    switch (character) {
      // With nonl in force Enter arrives as a carriage return; the keypad's may come as KEY_ENTER
      // through function_key instead.
      case U'\r':
      case U'\n':
        return {KeyCode::enter, 0};
      case U'\t':
        return {KeyCode::tab, 0};
      case 0x1B:
        return {KeyCode::escape, 0};
      // Terminals differ in what Backspace sends, so both codes count, as KEY_BACKSPACE does in
      // function_key.
      case 0x7F:
      case 0x08:
        return {KeyCode::backspace, 0};
      default:
        return typed(character);
    }
  }

  SCREEN* screen_;
  bool colour_;
  bool unicode_;
};

// The terminal's name, as the messages quote it.
std::string terminal_name() {
  const std::optional<std::string> term = platform::environment("TERM");
  return term ? "\"" + *term + "\"" : std::string("of no TERM");
}

// A terminal that cannot put its cursor where it is told (a "dumb" one, a printing one) shows no
// menu: it would draw the status line alone.
bool moves_its_cursor() {
  const char* address = tigetstr("cup");
  return address != nullptr && address != reinterpret_cast<const char*>(-1);
}

bool colour_wanted() {
  const std::optional<std::string> no_colour = platform::environment("NO_COLOR");
  // has_colors needs curses started, so this is called after newterm. An empty NO_COLOR counts as
  // not set.
  return !(no_colour && !no_colour->empty()) && has_colors();
}

}  // namespace

std::unique_ptr<Terminal> open_terminal(std::string& error) {
  const bool unicode = platform::use_terminal_characters();
  // The Escape key alone is told from the start of a key's sequence after this long.
  set_escdelay(25);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    error = "the terminal " + terminal_name() + " is not known to terminfo";
    return nullptr;
  }
  set_term(screen);
  if (!moves_its_cursor()) {
    endwin();
    delscreen(screen);
    error = "the terminal " + terminal_name() + " cannot be used: it cannot move its cursor";
    return nullptr;
  }
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  curs_set(0);
  const bool colour = colour_wanted();
  if (colour) {
    start_color();
    use_default_colors();
    init_pair(changed_pair, COLOR_YELLOW, -1);
    init_pair(warning_pair, COLOR_RED, -1);
    init_pair(status_pair, COLOR_BLACK, COLOR_CYAN);
    init_pair(selected_pair, COLOR_WHITE, COLOR_BLUE);
  }
  return std::make_unique<CursesTerminal>(screen, colour, unicode);
}

}  // namespace tarn::setup
