// Runs a program on the console it was started on, as a shell would, and says afterwards whether
// the console is as it was: its modes, its output code page (set to 850 first, so that a program
// that puts back a code page of its own choosing is caught), the screen buffer active, and the
// text that was on it. With "--interrupt", Ctrl-C (or "--break": Ctrl-Break) is raised on the
// console once the file "ready" appears in the current folder; "NOT-DELIVERED" when the program
// had not ended 3 seconds later, and was ended. With "--shrink", a change of the console's size to
// 60 columns and 20 lines is written into its input at that moment instead (a console under a
// terminal reports none when the terminal is resized).
//
//   console_runner [--interrupt | --break | --shrink] PROGRAM [ARGUMENTS...]
#include <windows.h>

#include <string>

namespace {

constexpr wchar_t marker[] = L"THE FIRST BUFFER";

void say(HANDLE screen, const std::wstring& text) {
  DWORD written = 0;
  WriteConsoleW(screen, text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool row_holds_marker(HANDLE screen, SHORT row) {
  wchar_t text[64] = {};
  DWORD read = 0;
  ReadConsoleOutputCharacterW(screen, text, static_cast<DWORD>(std::size(marker) - 1), {0, row},
                              &read);
  return std::wstring(text, read) == marker;
}

// Until the test says that the program is ready, or the program has ended.
void wait_until_ready(HANDLE process) {
  while (GetFileAttributesW(L"ready") == INVALID_FILE_ATTRIBUTES &&
         WaitForSingleObject(process, 20) == WAIT_TIMEOUT) {
  }
}

// The runner itself outlives the Ctrl-C that it raises.
BOOL WINAPI outlive(DWORD) { return TRUE; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int first = 1;
  DWORD interrupt = 0xFFFFFFFF;
  if (argc > 1 && std::wstring(argv[1]) == L"--interrupt") interrupt = CTRL_C_EVENT;
  if (argc > 1 && std::wstring(argv[1]) == L"--break") interrupt = CTRL_BREAK_EVENT;
  const bool shrink = argc > 1 && std::wstring(argv[1]) == L"--shrink";
  if (interrupt != 0xFFFFFFFF || shrink) first = 2;
  if (argc <= first) return 2;
  std::wstring command;
  for (int i = first; i < argc; ++i) {
    command += (i > first ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
  }
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  SetConsoleOutputCP(850);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(screen, &info);
  const SHORT marker_row = info.dwCursorPosition.Y;
  say(screen, std::wstring(marker) + L"\r\n");
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  GetConsoleMode(input, &input_mode);
  GetConsoleMode(screen, &output_mode);
  SetConsoleCtrlHandler(outlive, TRUE);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    say(screen, L"CANNOT-START\r\n");
    return 2;
  }
  if (shrink) {
    wait_until_ready(process.hProcess);
    INPUT_RECORD size{};
    size.EventType = WINDOW_BUFFER_SIZE_EVENT;
    size.Event.WindowBufferSizeEvent.dwSize = {60, 20};
    DWORD written = 0;
    WriteConsoleInputW(input, &size, 1, &written);
  }
  if (interrupt != 0xFFFFFFFF) {
    wait_until_ready(process.hProcess);
    // A console that does not deliver the event (Wine's on a terminal) leaves the program
    // running: it is ended, and the runner says so.
    if (!GenerateConsoleCtrlEvent(interrupt, 0) ||
        WaitForSingleObject(process.hProcess, 3000) == WAIT_TIMEOUT) {
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, INFINITE);
      // Ended so, it could not put back the buffer: the runner's own text is to be seen.
      SetConsoleActiveScreenBuffer(screen);
      say(screen, L"NOT-DELIVERED\r\n");
    }
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);

  DWORD input_mode_after = 0;
  DWORD output_mode_after = 0;
  GetConsoleMode(input, &input_mode_after);
  GetConsoleMode(screen, &output_mode_after);
  // The buffer that is active now, opened afresh.
  const HANDLE active =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  const bool buffer_back = row_holds_marker(active, marker_row);
  say(screen, std::wstring(input_mode_after == input_mode && output_mode_after == output_mode
                               ? L"MODES-RESTORED"
                               : L"MODES-CHANGED") +
                  L" CODE-PAGE=" + std::to_wstring(GetConsoleOutputCP()) +
                  (buffer_back ? L" BUFFER-RESTORED" : L" BUFFER-LOST") + L"\r\nSTATUS=" +
                  std::to_wstring(status) + L"\r\n");
  // The console stays as it is for the test to read, until its terminal goes.
  Sleep(INFINITE);
  return 0;
}
