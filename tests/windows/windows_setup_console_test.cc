// The setup's screen on the Windows console, piece by piece: each key event of the console and
// the key it becomes, the frame writer (only the rows that changed; the cursor), and the console
// taken over and put back (modes, code page, buffer) however the program ends: a plain end,
// Ctrl-C or Ctrl-Break, a closed console. The console tests need a console of their own (under
// Wine: started on a terminal, which script(1) makes).
#include <gtest/gtest.h>
#include <windows.h>

#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal.h"
#include "platform/windows_console.h"
#include "setup/console_screen.h"

namespace tarn::setup {
namespace {

using platform::ConsoleCell;
using platform::ConsoleKey;

ConsoleKey key(WORD virtual_key, wchar_t character = 0, DWORD state = 0) {
  return {virtual_key, static_cast<char16_t>(character), state};
}

std::optional<Key> read_one(const ConsoleKey& console_key) {
  KeyReading reading;
  return key_of(console_key, reading);
}

// The key events as the console gives them (Windows' own VK_ and state values) and the key the
// curses side gives for the same key on a terminal.
TEST(ConsoleKeys, EachKeyIsTheKeyOfTheTerminal) {
  const struct {
    const char* shown;
    ConsoleKey pressed;
    std::optional<Key> expected;
  } cases[] = {
      {"Up", key(VK_UP), Key{KeyCode::up}},
      {"Down", key(VK_DOWN), Key{KeyCode::down}},
      {"Left", key(VK_LEFT), Key{KeyCode::left}},
      {"Right", key(VK_RIGHT), Key{KeyCode::right}},
      {"Enter", key(VK_RETURN, L'\r'), Key{KeyCode::enter}},
      {"Esc", key(VK_ESCAPE, 0x1B), Key{KeyCode::escape}},
      {"Tab", key(VK_TAB, L'\t'), Key{KeyCode::tab}},
      {"Shift-Tab", key(VK_TAB, L'\t', SHIFT_PRESSED), Key{KeyCode::back_tab}},
      {"Backspace", key(VK_BACK, 0x08), Key{KeyCode::backspace}},
      {"Delete", key(VK_DELETE), Key{KeyCode::delete_key}},
      {"Page Up", key(VK_PRIOR), Key{KeyCode::page_up}},
      {"Page Down", key(VK_NEXT), Key{KeyCode::page_down}},
      {"Home", key(VK_HOME), Key{KeyCode::home}},
      {"End", key(VK_END), Key{KeyCode::end}},
      {"Home with NumLock", key(VK_HOME, 0, NUMLOCK_ON), Key{KeyCode::home}},
      {"F1", key(VK_F1), Key{KeyCode::f1}},
      {"F2", key(VK_F2), std::nullopt},
      {"F12", key(VK_F12), std::nullopt},
      {"Insert", key(VK_INSERT), std::nullopt},
      {"Shift alone", key(VK_SHIFT, 0, SHIFT_PRESSED), std::nullopt},
      {"Ctrl alone", key(VK_CONTROL, 0, LEFT_CTRL_PRESSED), std::nullopt},
      {"Alt alone", key(VK_MENU, 0, LEFT_ALT_PRESSED), std::nullopt},
      {"a", key('A', L'a'), typed(U'a')},
      {"Shift-A", key('A', L'A', SHIFT_PRESSED), typed(U'A')},
      {"q", key('Q', L'q'), typed(U'q')},
      {"?", key(VK_OEM_2, L'?', SHIFT_PRESSED), typed(U'?')},
      {"space", key(VK_SPACE, L' '), typed(U' ')},
      {"u with diaeresis", key(VK_OEM_1, L'\u00FC'), typed(U'\u00FC')},
      {"a character with no key", key(0, L'\u20AC'), typed(U'\u20AC')},
      {"AltGr-Q, @ on a German keyboard", key('Q', L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED),
       typed(U'@')},
      {"Alt-x", key('X', L'x', LEFT_ALT_PRESSED), std::nullopt},
      // The line editor's keys, with and without the control character in the event.
      {"Ctrl-A", key('A', 0x01, LEFT_CTRL_PRESSED), typed(0x01)},
      {"Ctrl-E", key('E', 0x05, RIGHT_CTRL_PRESSED), typed(0x05)},
      {"Ctrl-K", key('K', 0x0B, LEFT_CTRL_PRESSED), typed(0x0B)},
      {"Ctrl-U without its character", key('U', 0, LEFT_CTRL_PRESSED), typed(0x15)},
      {"Ctrl-A without its key", key(0, 0x01), typed(0x01)},
      {"Ctrl-H is Backspace", key('H', 0x08, LEFT_CTRL_PRESSED), Key{KeyCode::backspace}},
      {"Ctrl-M is Enter", key('M', 0x0D, LEFT_CTRL_PRESSED), Key{KeyCode::enter}},
  };
  for (const auto& test : cases) {
    const std::optional<Key> got = read_one(test.pressed);
    ASSERT_EQ(got.has_value(), test.expected.has_value()) << test.shown;
    if (!got) continue;
    EXPECT_EQ(got->code, test.expected->code) << test.shown;
    EXPECT_EQ(got->character, test.expected->character) << test.shown;
  }
}

TEST(ConsoleKeys, ACharacterBeyondUtf16sFirstPlaneComesInTwoKeys) {
  KeyReading reading;
  // U+1F600, as the console gives it: its two surrogates one after the other.
  EXPECT_FALSE(key_of(key(0, 0xD83D), reading));
  const std::optional<Key> joined = key_of(key(0, 0xDE00), reading);
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->character, U'\U0001F600');
  // A second half without its first is no key, and a key between them drops the first.
  EXPECT_FALSE(key_of(key(0, 0xDE00), reading));
  EXPECT_FALSE(key_of(key(0, 0xD83D), reading));
  EXPECT_EQ(key_of(key('A', L'a'), reading)->character, U'a');
  EXPECT_FALSE(key_of(key(0, 0xDE00), reading));
}

// What a frame writer is asked to write.
struct RecordingWriter final : platform::ConsoleWriter {
  std::vector<std::pair<int, std::wstring>> rows;
  std::vector<std::vector<WORD>> colours;
  int cursor_row = -2;
  int cursor_column = -2;
  int clears = 0;
  void clear() override {
    EXPECT_TRUE(rows.empty()) << "a clear after rows were written";
    ++clears;
  }
  void write_row(int row, std::span<const ConsoleCell> cells) override {
    std::wstring text;
    std::vector<WORD> looks;
    for (const ConsoleCell& cell : cells) {
      text += static_cast<wchar_t>(cell.character);
      looks.push_back(cell.colours);
    }
    rows.emplace_back(row, text);
    colours.push_back(looks);
  }
  void place_cursor(int row, int column) override {
    cursor_row = row;
    cursor_column = column;
  }
};

TEST(ConsoleFrames, OnlyTheRowsThatChangedAreWritten) {
  Grid grid = blank_grid(4, 6);
  put_text(grid, 0, 0, "Title", Look::status);
  put_text(grid, 2, 1, "baud", Look::normal);
  ConsoleFrame frame;
  RecordingWriter first;
  write_frame(grid, true, frame, first);
  // The first frame is written whole, on a cleared screen.
  EXPECT_EQ(first.clears, 1);
  ASSERT_EQ(first.rows.size(), 4u);
  EXPECT_EQ(first.rows[0], std::make_pair(0, std::wstring(L"Title ")));
  EXPECT_EQ(first.rows[2], std::make_pair(2, std::wstring(L" baud ")));
  EXPECT_EQ(first.cursor_row, -1);

  // Two rows changed: one's text (a DOS box corner and an accent), one's look alone.
  put_dos_text(grid, 1, 0, "\xC9\x81", Look::normal);
  paint_row(grid, 3, Look::selected);
  grid.cursor_row = 2;
  grid.cursor_column = 5;
  RecordingWriter second;
  write_frame(grid, true, frame, second);
  EXPECT_EQ(second.clears, 0);
  ASSERT_EQ(second.rows.size(), 2u);
  EXPECT_EQ(second.rows[0], std::make_pair(1, std::wstring(L"\u2554\u00FC    ")));
  EXPECT_EQ(second.rows[1], std::make_pair(3, std::wstring(L"      ")));
  EXPECT_EQ(second.colours[1],
            std::vector<WORD>(6, FOREGROUND_INTENSITY | FOREGROUND_RED | FOREGROUND_GREEN |
                                     FOREGROUND_BLUE | BACKGROUND_BLUE));
  EXPECT_EQ(second.cursor_row, 2);
  EXPECT_EQ(second.cursor_column, 5);

  // Nothing changed: nothing written, the cursor still placed.
  RecordingWriter third;
  write_frame(grid, true, frame, third);
  EXPECT_TRUE(third.rows.empty());
  EXPECT_EQ(third.cursor_row, 2);

  // Another size, even a smaller one: the screen cleared and every row again.
  RecordingWriter resized;
  write_frame(blank_grid(3, 5), true, frame, resized);
  EXPECT_EQ(resized.clears, 1);
  ASSERT_EQ(resized.rows.size(), 3u);
  EXPECT_EQ(resized.rows[2], std::make_pair(2, std::wstring(L"     ")));
}

// The 16 colours of the console for each look, as the curses side colours them; without colour
// the reverse of the terminal is black on grey. A foreground of 7 is never on a coloured
// background, which some consoles (Wine's on a terminal) lose.
TEST(ConsoleFrames, TheLooksAreTheConsolesColours) {
  constexpr WORD grey = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
  const struct {
    Look look;
    bool colour;
    WORD expected;
  } cases[] = {
      {Look::normal, true, grey},
      {Look::selected, true, grey | FOREGROUND_INTENSITY | BACKGROUND_BLUE},
      {Look::changed, true, FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY},
      {Look::warning, true, FOREGROUND_RED | FOREGROUND_INTENSITY},
      {Look::status, true, BACKGROUND_GREEN | BACKGROUND_BLUE},
      {Look::normal, false, grey},
      {Look::selected, false, BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE},
      {Look::status, false, BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE},
      {Look::changed, false, grey | FOREGROUND_INTENSITY},
      {Look::warning, false, grey | COMMON_LVB_UNDERSCORE},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(console_colours(test.look, test.colour), test.expected)
        << static_cast<int>(test.look) << (test.colour ? " in colour" : " without");
  }
}

// The console as this program found it, to compare with after the setup's console has gone.
struct ConsoleState {
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  UINT code_page = 0;
  bool operator==(const ConsoleState&) const = default;
};

HANDLE open_active_screen() {
  return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

ConsoleState console_state() {
  ConsoleState state;
  const HANDLE screen = open_active_screen();
  GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &state.input_mode);
  GetConsoleMode(screen, &state.output_mode);
  state.code_page = GetConsoleOutputCP();
  CloseHandle(screen);
  return state;
}

// Writes a mark at the top of the active buffer; whether the active one holds it.
void mark_screen() {
  const HANDLE screen = open_active_screen();
  DWORD written = 0;
  WriteConsoleOutputCharacterW(screen, L"MARK", 4, {0, 0}, &written);
  CloseHandle(screen);
}

bool screen_is_marked() {
  const HANDLE screen = open_active_screen();
  wchar_t text[4] = {};
  DWORD read = 0;
  ReadConsoleOutputCharacterW(screen, text, 4, {0, 0}, &read);
  CloseHandle(screen);
  return std::wstring(text, read) == L"MARK";
}

class ConsoleTakenOver : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::runs_on_terminal()) << "started without a console of its own";
    SetConsoleOutputCP(850);
    mark_screen();
    before_ = console_state();
  }
  void expect_put_back() const {
    EXPECT_TRUE(screen_is_marked()) << "the buffer found is active again, as it was";
    const ConsoleState after = console_state();
    EXPECT_EQ(after.input_mode, before_.input_mode);
    EXPECT_EQ(after.output_mode, before_.output_mode);
    EXPECT_EQ(after.code_page, 850u);
  }
  ConsoleState before_;
};

TEST_F(ConsoleTakenOver, ItsOwnBufferWhileItLivesAndTheOneFoundAfter) {
  {
    std::string error;
    const std::unique_ptr<platform::Console> console = platform::Console::open(error);
    ASSERT_NE(console, nullptr) << error;
    EXPECT_FALSE(screen_is_marked()) << "a buffer of its own";
    EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
    EXPECT_GT(console->rows(), 0);
    const ConsoleCell cells[] = {{u'\u2554', 0x1F}, {u'x', 0x07}};
    console->write_row(1, cells);
    const HANDLE own = open_active_screen();
    wchar_t text[2] = {};
    WORD colours[2] = {};
    DWORD read = 0;
    ReadConsoleOutputCharacterW(own, text, 2, {0, 1}, &read);
    ReadConsoleOutputAttribute(own, colours, 2, {0, 1}, &read);
    console->place_cursor(1, 1);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(own, &info);
    CloseHandle(own);
    EXPECT_EQ(std::wstring(text, 2), L"\u2554x");
    EXPECT_EQ(colours[0], 0x1F);
    EXPECT_EQ(info.dwCursorPosition.X, 1);
    EXPECT_EQ(info.dwCursorPosition.Y, 1);
  }
  expect_put_back();
}

// Keys and a change of size written into the console's input come out as its events; the size
// reported is the new one. Key releases are no event.
TEST_F(ConsoleTakenOver, KeysAndAChangeOfSizeComeFromTheInput) {
  std::string error;
  const std::unique_ptr<platform::Console> console = platform::Console::open(error);
  ASSERT_NE(console, nullptr) << error;
  FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
  INPUT_RECORD records[3] = {};
  records[0].EventType = KEY_EVENT;
  records[0].Event.KeyEvent = {TRUE, 1, VK_HOME, 0, {0}, 0};
  records[1].EventType = KEY_EVENT;
  records[1].Event.KeyEvent = {FALSE, 1, VK_HOME, 0, {0}, 0};
  records[2].EventType = WINDOW_BUFFER_SIZE_EVENT;
  records[2].Event.WindowBufferSizeEvent.dwSize = {100, 30};
  DWORD written = 0;
  ASSERT_TRUE(WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), records, 3, &written));
  const platform::ConsoleEvent pressed = console->next_event(1000);
  ASSERT_EQ(pressed.kind, platform::ConsoleEvent::Kind::key);
  EXPECT_EQ(pressed.key.virtual_key, VK_HOME);
  EXPECT_EQ(console->next_event(1000).kind, platform::ConsoleEvent::Kind::nothing);
  EXPECT_EQ(console->next_event(1000).kind, platform::ConsoleEvent::Kind::resized);
  EXPECT_EQ(console->rows(), 30);
  EXPECT_EQ(console->columns(), 100);
}

// Ctrl-C and Ctrl-Break on the console are held as SIGINT, for the program to put the console
// back and end with status 130; where the console does not raise them, the handler is given them.
TEST_F(ConsoleTakenOver, CtrlCAndCtrlBreakAreHeldUntilTheConsoleIsBack) {
  for (const DWORD event : {CTRL_C_EVENT, CTRL_BREAK_EVENT}) {
    {
      const platform::HeldSignals signals;
      std::string error;
      const std::unique_ptr<platform::Console> console = platform::Console::open(error);
      ASSERT_NE(console, nullptr) << error;
      if (GenerateConsoleCtrlEvent(event, 0)) {
        for (int wait = 0; wait < 100 && signals.arrived() == 0; ++wait) Sleep(10);
      }
      if (signals.arrived() == 0) {
        EXPECT_TRUE(platform::take_console_control(event));
      }
      EXPECT_EQ(signals.arrived(), SIGINT) << event;
      EXPECT_FALSE(platform::terminal_hung_up());
    }
    expect_put_back();
  }
}

// A closed console: the handler notes it and holds the process (which ends once the handler
// returns) until the held signals go, by when the console is put back.
TEST_F(ConsoleTakenOver, AClosedConsoleIsAHangUp) {
  std::thread handler;
  bool returned = false;
  {
    const platform::HeldSignals signals;
    {
      std::string error;
      const std::unique_ptr<platform::Console> console = platform::Console::open(error);
      ASSERT_NE(console, nullptr) << error;
      handler =
          std::thread([&returned] { returned = platform::take_console_control(CTRL_CLOSE_EVENT); });
      for (int wait = 0; wait < 100 && !platform::terminal_hung_up(); ++wait) Sleep(10);
      EXPECT_TRUE(platform::terminal_hung_up());
      EXPECT_EQ(signals.arrived(), 0);
    }
    expect_put_back();
  }
  handler.join();
  EXPECT_TRUE(returned);
}

TEST(ConsoleControl, OtherEventsAreLeftToTheNextHandler) {
  EXPECT_FALSE(platform::take_console_control(0xFF));
}

}  // namespace
}  // namespace tarn::setup
