// The console of a full-screen program on a Windows host: its own screen buffer written a row at
// a time, the input's events, the console test, and Ctrl-C, Ctrl-Break and a closed console held
// until the console is put back.
#include "platform/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <vector>

#include "platform/terminal.h"

namespace tarn::platform {
namespace {

std::atomic<int> arrived_signal{0};
std::atomic<bool> console_closed{false};
// Set while signals are held: the handler of a closed console waits on it.
std::atomic<HANDLE> signals_released{nullptr};

BOOL WINAPI console_control_handler(DWORD event) { return take_console_control(event); }

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// The size of the window that the console shows, which the setup's own buffer takes.
bool window_size(HANDLE screen, int& rows, int& columns) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return false;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  return rows > 0 && columns > 0;
}

}  // namespace

bool take_console_control(std::uint32_t event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      arrived_signal = SIGINT;
      return true;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      console_closed = true;
      // The process ends as soon as this returns: the program's loop puts the console back first.
      if (const HANDLE released = signals_released.load()) WaitForSingleObject(released, 4000);
      return true;
    }
    default:
      return false;
  }
}

std::unique_ptr<Console> Console::open(std::string& error) {
  std::unique_ptr<Console> console(new Console());
  console->input_ = GetStdHandle(STD_INPUT_HANDLE);
  // The buffer found, by a handle of its own: the standard handle follows the active buffer on
  // some consoles, and would not find its way back.
  const HANDLE found =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (found == INVALID_HANDLE_VALUE) {
    error = "the console's screen cannot be opened";
    return nullptr;
  }
  console->found_screen_ = found;
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  if (!GetConsoleMode(console->input_, &input_mode) || !GetConsoleMode(found, &output_mode) ||
      !window_size(found, console->rows_, console->columns_)) {
    CloseHandle(found);
    console->found_screen_ = nullptr;
    error = "the console's modes cannot be read";
    return nullptr;
  }
  console->input_mode_ = input_mode;
  console->found_output_mode_ = output_mode;
  console->output_code_page_ = GetConsoleOutputCP();
  const HANDLE own =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (own == INVALID_HANDLE_VALUE) {
    error = "the console cannot make a screen buffer";
    return nullptr;
  }
  console->own_screen_ = own;
  SetConsoleScreenBufferSize(
      own, {static_cast<SHORT>(console->columns_), static_cast<SHORT>(console->rows_)});
  SetConsoleActiveScreenBuffer(own);
  // Keys one by one, without echo or the mouse's selection, with the size events; Ctrl-C stays a
  // control event, so that it ends the program as an interrupt does on a terminal.
  SetConsoleMode(console->input_,
                 ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  SetConsoleOutputCP(CP_UTF8);
  console->place_cursor(-1, -1);
  return console;
}

Console::~Console() {
  if (found_screen_ == nullptr) return;
  if (own_screen_ != nullptr) {
    SetConsoleActiveScreenBuffer(found_screen_);
    CloseHandle(own_screen_);
    SetConsoleMode(input_, input_mode_);
    SetConsoleMode(found_screen_, found_output_mode_);
    SetConsoleOutputCP(output_code_page_);
  }
  CloseHandle(found_screen_);
}

void Console::clear() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(own_screen_, &info)) return;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD written = 0;
  FillConsoleOutputCharacterW(own_screen_, L' ', cells, {0, 0}, &written);
  FillConsoleOutputAttribute(own_screen_, ConsoleCell{}.colours, cells, {0, 0}, &written);
}

void Console::write_row(int row, std::span<const ConsoleCell> cells) {
  if (row < 0 || row >= rows_ || cells.empty()) return;
  const auto width = static_cast<SHORT>(std::min<std::size_t>(cells.size(), columns_));
  std::vector<CHAR_INFO> line(static_cast<std::size_t>(width));
  for (std::size_t i = 0; i < line.size(); ++i) {
    line[i].Char.UnicodeChar = static_cast<WCHAR>(cells[i].character);
    line[i].Attributes = cells[i].colours;
  }
  SMALL_RECT area{0, static_cast<SHORT>(row), static_cast<SHORT>(width - 1),
                  static_cast<SHORT>(row)};
  WriteConsoleOutputW(own_screen_, line.data(), {width, 1}, {0, 0}, &area);
}

void Console::place_cursor(int row, int column) {
  const bool shown = row >= 0 && row < rows_ && column >= 0 && column < columns_;
  CONSOLE_CURSOR_INFO cursor{25, shown ? TRUE : FALSE};
  SetConsoleCursorInfo(own_screen_, &cursor);
  if (shown)
    SetConsoleCursorPosition(own_screen_, {static_cast<SHORT>(column), static_cast<SHORT>(row)});
}

ConsoleEvent Console::next_event(int milliseconds) {
  if (WaitForSingleObject(input_, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0) return {};
  INPUT_RECORD record{};
  DWORD read = 0;
  if (!ReadConsoleInputW(input_, &record, 1, &read) || read == 0) return {};
  if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
    const COORD size = record.Event.WindowBufferSizeEvent.dwSize;
    if (size.X <= 0 || size.Y <= 0) return {};
    rows_ = size.Y;
    columns_ = size.X;
    return {ConsoleEvent::Kind::resized, {}};
  }
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return {};
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  return {ConsoleEvent::Kind::key,
          {key.wVirtualKeyCode, static_cast<char16_t>(key.uChar.UnicodeChar),
           static_cast<std::uint32_t>(key.dwControlKeyState)}};
}

bool runs_on_terminal() {
  return is_console(GetStdHandle(STD_INPUT_HANDLE)) && is_console(GetStdHandle(STD_OUTPUT_HANDLE));
}

const char* terminal_kind() { return "a console"; }

// The console takes UTF-16 characters whatever its code page.
bool use_terminal_characters() { return true; }

bool terminal_hung_up() { return console_closed || !is_console(GetStdHandle(STD_INPUT_HANDLE)); }

HeldSignals::HeldSignals() {
  arrived_signal = 0;
  console_closed = false;
  signals_released = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(console_control_handler, TRUE);
}

HeldSignals::~HeldSignals() {
  SetConsoleCtrlHandler(console_control_handler, FALSE);
  if (const HANDLE released = signals_released.exchange(nullptr)) {
    SetEvent(released);
    // A handler that waits on it may still hold it: the process's end closes it.
  }
}

int HeldSignals::arrived() const { return arrived_signal; }

void end_by_signal(int signal_number) { ExitProcess(static_cast<UINT>(128 + signal_number)); }

}  // namespace tarn::platform
