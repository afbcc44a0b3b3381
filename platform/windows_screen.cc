// Showing a screen on a Windows host: the console's size, keys read from it, its own colours (the
// PC's attribute bytes) and its processing of escapes; libansilove is not built for Windows, so a
// PNG is never drawn here.
#include <conio.h>
#include <windows.h>

#include <algorithm>

#include "platform/output.h"
#include "platform/screen.h"
#include "platform/windows_host.h"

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

bool output_takes_attributes() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

int write_in_attribute(std::string_view text, std::uint8_t attribute) {
  if (const int error = flush_stream(Stream::output)) return error;
  const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) return windows::last_error_number();
  SetConsoleTextAttribute(console, attribute);
  const std::wstring wide = windows::wide_from_utf8(text);
  int error = 0;
  for (std::size_t done = 0; done < wide.size();) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
    if (!WriteConsoleW(console, wide.data() + done, size, &written, nullptr) || written == 0) {
      error = windows::last_error_number();
      break;
    }
    done += written;
  }
  SetConsoleTextAttribute(console, info.wAttributes);
  return error;
}

DrawnScreen draw_binary_screen(const BinaryScreen&) {
  DrawnScreen drawn;
  drawn.library_missing = true;
  return drawn;
}

}  // namespace tarn::platform
