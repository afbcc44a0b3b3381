// Showing a screen on a Windows host: the console's size, keys read from it, its processing of
// escapes; libansilove is not built for Windows, so a PNG is never drawn here.
#include <conio.h>
#include <windows.h>

#include "platform/screen.h"

namespace tarn::platform {

std::optional<TerminalSize> output_terminal_size() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return {};
  const int lines = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (lines <= 0 || columns <= 0) return {};
  return TerminalSize{lines, columns};
}

int read_terminal_key() {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return -1;
  return _getch();
}

void let_escapes_through() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(output, &mode)) {
    SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
}

DrawnScreen draw_binary_screen(const BinaryScreen&) {
  DrawnScreen drawn;
  drawn.library_missing = true;
  return drawn;
}

}  // namespace tarn::platform
