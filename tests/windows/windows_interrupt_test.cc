// Ctrl-C or Ctrl-Break while the new parameter file lies written under its temporary name: the
// host layer removes the temporary file, the program ends with status 1, and the earlier parameter
// file stays as it was; meanwhile the temporary file does not open without sharing. The replace
// runs in a child of this program, on a console of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/windows_host.h"

namespace {

constexpr char child_option[] = "--replace-until-interrupted";
// The child's status when the system cannot raise the event (Wine raises only Ctrl-C).
constexpr UINT cannot_interrupt = 77;

// Set in the child only: the events by which it tells that the moment has come and hears when to
// interrupt itself, and the console event it raises then.
HANDLE ready_event = nullptr;
HANDLE go_event = nullptr;
DWORD console_event = CTRL_C_EVENT;

BOOL WINAPI flush_or_wait(HANDLE file);

}  // namespace

// This program's own FlushFileBuffers, which the host layer calls once the temporary file has been
// written in full: the import that the layer calls through is defined here, before the system's.
// Armed, it tells the test that the moment has come and is interrupted there; otherwise it is the
// system's.
extern "C" {
decltype(&FlushFileBuffers) __imp_FlushFileBuffers = flush_or_wait;
}

namespace {

BOOL WINAPI flush_or_wait(HANDLE file) {
  if (ready_event != nullptr) {
    SetEvent(ready_event);
    WaitForSingleObject(go_event, INFINITE);
    // Ctrl-Break reaches only a process group of its own; Ctrl-C, every process of the console.
    const DWORD group = console_event == CTRL_BREAK_EVENT ? GetCurrentProcessId() : 0;
    if (!GenerateConsoleCtrlEvent(console_event, group)) ExitProcess(cannot_interrupt);
    Sleep(INFINITE);
  }
  const auto system_flush = reinterpret_cast<decltype(&FlushFileBuffers)>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "FlushFileBuffers")));
  return system_flush(file);
}

// The child: replaces FOLDER\Bbs.Prm and, when no interrupt came, ends with status 0.
int run_child(char** argv) {
  ready_event = reinterpret_cast<HANDLE>(std::stoull(argv[3]));
  go_event = reinterpret_cast<HANDLE>(std::stoull(argv[4]));
  console_event = static_cast<DWORD>(std::stoul(argv[5]));
  const std::vector<std::uint8_t> bytes(318, 0x07);
  tarn::platform::replace_file(std::string(argv[2]) + "\\Bbs.Prm", bytes);
  return 0;
}

namespace fs = std::filesystem;

std::vector<std::wstring> names_in(const fs::path& folder) {
  std::vector<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().native());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string read_file(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

HANDLE inheritable_event() {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateEventW(&inherited, TRUE, FALSE, nullptr);
}

// Closes the handles of a child and ends it, so that a failed check never leaves one waiting.
struct Child {
  PROCESS_INFORMATION process{};
  ~Child() {
    if (process.hProcess != nullptr) {
      TerminateProcess(process.hProcess, 99);
      CloseHandle(process.hProcess);
      CloseHandle(process.hThread);
    }
  }
};

// Replaces Bbs.Prm in a child on a console of its own, which raises `event` while its temporary
// file exists; checks that the old file alone remains and returns the child's status.
DWORD interrupted_replace(DWORD event) {
  const std::string old = "the parameter file of the last good run";
  wchar_t temporary[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temporary);
  const fs::path folder =
      fs::path(temporary) /
      (L"tarn-interrupt-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(event));
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "Bbs.Prm", std::ios::binary) << old;

  const HANDLE ready = inheritable_event();
  const HANDLE go = inheritable_event();
  wchar_t self[32768];
  GetModuleFileNameW(nullptr, self, 32768);
  std::wstring command =
      L"\"" + std::wstring(self) + L"\" " + tarn::platform::windows::wide_from_utf8(child_option) +
      L" \"" + folder.native() + L"\" " + std::to_wstring(reinterpret_cast<std::uintptr_t>(ready)) +
      L" " + std::to_wstring(reinterpret_cast<std::uintptr_t>(go)) + L" " + std::to_wstring(event);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  const DWORD flags =
      CREATE_NEW_CONSOLE | (event == CTRL_BREAK_EVENT ? CREATE_NEW_PROCESS_GROUP : 0);
  DWORD status = 0;
  {
    Child child;
    EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, flags, nullptr,
                               nullptr, &startup, &child.process));
    const bool at_the_moment = WaitForSingleObject(ready, 60000) == WAIT_OBJECT_0;
    EXPECT_TRUE(at_the_moment);
    const std::vector<std::wstring> names = names_in(folder);
    EXPECT_EQ(names.size(), 2u) << "the temporary file lies beside the parameter file";
    // While it is written, the temporary file does not open without sharing: a later compile
    // never takes it for a leftover.
    if (names.size() == 2) {
      const HANDLE opened = CreateFileW((folder / names[0]).c_str(), GENERIC_READ | DELETE, 0,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      EXPECT_EQ(opened, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
      if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
    }
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(child.process.hProcess, 60000), WAIT_OBJECT_0);
    GetExitCodeProcess(child.process.hProcess, &status);
  }
  if (status != cannot_interrupt) {
    EXPECT_EQ(names_in(folder), std::vector<std::wstring>{L"Bbs.Prm"});
    EXPECT_EQ(read_file(folder / "Bbs.Prm"), old);
  }
  CloseHandle(ready);
  CloseHandle(go);
  fs::remove_all(folder);
  return status;
}

TEST(Interrupt, CtrlCWhileTheTemporaryFileExistsRemovesIt) {
  EXPECT_EQ(interrupted_replace(CTRL_C_EVENT), 1u);
}

TEST(Interrupt, CtrlBreakWhileTheTemporaryFileExistsRemovesIt) {
  const DWORD status = interrupted_replace(CTRL_BREAK_EVENT);
  if (status == cannot_interrupt) GTEST_SKIP() << "this system cannot raise Ctrl-Break (Wine)";
  EXPECT_EQ(status, 1u);
}

}  // namespace

int main(int argc, char** argv) {
  tarn::platform::Arguments arguments = tarn::platform::program_arguments(argc, argv);
  if (arguments.texts.size() == 6 && arguments.texts[1] == child_option) {
    return run_child(arguments.pointers.data());
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
