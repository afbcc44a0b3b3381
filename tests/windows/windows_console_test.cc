// The programs on a Windows console, read back from the console's screen: the chart is shown
// without its decoration, and a DOS text shows as the characters of code page 437 whatever code
// page the console has; a display file is shown in the console's own colours. This program must
// start on a console of its own (under Wine: on a terminal, which Wine makes its console).
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folder of the programs: the build folder, two above this test program.
fs::path programs_folder() {
  wchar_t self[32768];
  GetModuleFileNameW(nullptr, self, 32768);
  return fs::path(self).parent_path().parent_path().parent_path();
}

// The console that this program runs on, its screen made large enough for a whole chart.
class Console {
 public:
  Console() {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    screen_ =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    allocated_ = SetConsoleScreenBufferSize(screen_, {width, height});
  }
  ~Console() { CloseHandle(screen_); }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  bool ready() const { return allocated_ && screen_ != INVALID_HANDLE_VALUE; }

  /// The attribute bytes of the first `count` cells of a row.
  std::vector<WORD> attributes(SHORT y, SHORT count) const {
    std::vector<WORD> result(static_cast<std::size_t>(count));
    DWORD read = 0;
    ReadConsoleOutputAttribute(screen_, result.data(), static_cast<DWORD>(count), {0, y}, &read);
    result.resize(read);
    return result;
  }

  /// The screen, as a handle that a program started with it inherits.
  HANDLE screen() const { return screen_; }

  void clear() {
    DWORD written = 0;
    FillConsoleOutputCharacterW(screen_, L' ', width * height, {0, 0}, &written);
    FillConsoleOutputAttribute(screen_, 0x07, width * height, {0, 0}, &written);
    SetConsoleCursorPosition(screen_, {0, 0});
  }

  /// The rows of the screen down to the last one written, each without its trailing blanks.
  std::vector<std::wstring> rows() const {
    std::vector<std::wstring> result;
    for (SHORT y = 0; y < height; ++y) {
      std::wstring row(width, L' ');
      DWORD read = 0;
      ReadConsoleOutputCharacterW(screen_, row.data(), width, {0, y}, &read);
      row.erase(row.find_last_not_of(L' ') + 1);
      result.push_back(row);
    }
    while (!result.empty() && result.back().empty()) result.pop_back();
    return result;
  }

 private:
  static constexpr SHORT width = 100;
  static constexpr SHORT height = 300;
  bool allocated_ = false;
  HANDLE screen_ = INVALID_HANDLE_VALUE;
};

// Runs a program in `folder` with both its streams on the console's screen; returns its exit
// status.
DWORD run_on_console(const Console& console, const fs::path& program, const std::wstring& arguments,
                     const fs::path& folder) {
  std::wstring command = L"\"" + program.native() + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = console.screen();
  startup.hStdError = console.screen();
  PROCESS_INFORMATION process{};
  // Wine has been seen to refuse a start now and then on a fresh prefix, where the same start
  // succeeds a moment later: a start is tried three times, and a refusal says why.
  bool started = false;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             folder.c_str(), &startup, &process) != 0;
  }
  if (!started) {
    ADD_FAILURE() << "the program could not be started: Windows error " << GetLastError();
    return 0xFFFFFFFF;
  }
  WaitForSingleObject(process.hProcess, 60000);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return status;
}

std::vector<std::wstring> rows_with(const std::vector<std::wstring>& rows,
                                    const std::wstring& start) {
  std::vector<std::wstring> found;
  for (const std::wstring& row : rows) {
    if (row.starts_with(start)) found.push_back(row);
  }
  return found;
}

TEST(WindowsConsole, TheChartIsPlainAndShowsDosCharactersInAnyCodePage) {
  Console console;
  ASSERT_TRUE(console.ready());
  wchar_t temporary[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temporary);
  const fs::path folder =
      fs::path(temporary) / (L"tarn-console-" + std::to_wstring(GetCurrentProcessId()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The sysop's name holds the DOS bytes of "ü" and of a double box corner, "╔".
  std::ofstream(folder / "Bbs.Ctl", std::ios::binary) << "sysop J\x81rgen \xC9\n";
  const fs::path programs = programs_folder();
  ASSERT_EQ(run_on_console(console, programs / "TarnCtl.exe", L"Bbs", folder), 0u);

  for (const UINT code_page : {437u, 850u, 1252u, 65001u}) {
    SetConsoleOutputCP(code_page);
    console.clear();
    const DWORD status = run_on_console(console, programs / "TarnChart.exe", L"Bbs", folder);
    const std::vector<std::wstring> rows = console.rows();
    std::wstring shown;
    for (const std::wstring& row : rows) shown += row + L"\n";
    ASSERT_EQ(status, 0u) << code_page << "\n" << shown;
    // The title lines come on the error stream; the chart itself opens without them.
    ASSERT_GE(rows.size(), 5u) << code_page;
    EXPECT_EQ(rows[0], L"The TARN-VESK Setup Chart") << code_page;
    EXPECT_EQ(rows[2], L"") << code_page;
    EXPECT_EQ(rows[3], L"") << code_page;
    EXPECT_EQ(rows[4], L"Control file....................Bbs.Prm") << code_page;
    EXPECT_TRUE(rows_with(rows, L"----- ").empty()) << "no section headers on the console";
    EXPECT_TRUE(rows_with(rows, L"Tarn Control File Chart").empty()) << "no page headers";
    EXPECT_EQ(rows_with(rows, L"Sysop's name"),
              std::vector<std::wstring>{L"Sysop's name....................J\u00fcrgen \u2554"})
        << code_page;
  }
  fs::remove_all(folder);
}

// A display file on the console: its characters as the caller sees them, each cell in the PC's
// attribute byte of its colours (the foreground in bits 0 to 3, the background in bits 4 to 7),
// as the console keeps them.
TEST(WindowsConsole, AScreenIsShownInTheConsolesOwnColours) {
  Console console;
  ASSERT_TRUE(console.ready());
  wchar_t temporary[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temporary);
  const fs::path folder =
      fs::path(temporary) / (L"tarn-screen-" + std::to_wstring(GetCurrentProcessId()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "S.ANS", std::ios::binary)
      << "\x1B[1;31mRed\x1B[0;44;33mBlue\x1B[0m \xC9\xCD\xBB\r\nok \x1B[5;42mX";
  console.clear();
  const DWORD status = run_on_console(console, programs_folder() / "TarnChart.exe",
                                      L"--show --ice --file S.ANS", folder);
  const std::vector<std::wstring> rows = console.rows();
  ASSERT_EQ(status, 0u);
  EXPECT_EQ(rows, (std::vector<std::wstring>{L"RedBlue \u2554\u2550\u2557", L"ok X"}));
  // Bright red on black; brown on blue; light grey on black; blink as a bright green background.
  EXPECT_EQ(console.attributes(0, 11),
            (std::vector<WORD>{0x0C, 0x0C, 0x0C, 0x16, 0x16, 0x16, 0x16, 0x07, 0x07, 0x07, 0x07}));
  EXPECT_EQ(console.attributes(1, 4), (std::vector<WORD>{0x07, 0x07, 0x07, 0xA7}));
  fs::remove_all(folder);
}

}  // namespace
