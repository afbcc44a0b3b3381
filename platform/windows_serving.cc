// The standard streams as byte pipes, the current folder and an appended log file on a Windows
// host: ReadFile and WriteFile on the standard handles, which make no line ends of their own.
#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/platform.h"
#include "platform/serving.h"
#include "platform/windows_host.h"

namespace tarn::platform {
namespace {

int write_all(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
    if (!WriteFile(handle, bytes.data(), size, &written, nullptr)) {
      return windows::last_error_number();
    }
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(written);
  }
  return 0;
}

}  // namespace

long read_standard_input(std::span<std::uint8_t> buffer, int& error) {
  DWORD got = 0;
  const auto size = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1 << 20));
  if (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer.data(), size, &got, nullptr)) {
    return static_cast<long>(got);
  }
  // The writer's end of a pipe closed: the end of the input.
  if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
  error = windows::last_error_number();
  return -1;
}

int write_standard_output(std::string_view bytes) {
  return write_all(GetStdHandle(STD_OUTPUT_HANDLE), bytes);
}

// A write to a pipe whose reader is gone fails with ERROR_NO_DATA on Windows: no signal to stop.
void fail_writes_to_closed_output() {}

std::optional<std::string> current_folder() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return std::nullopt;
  std::wstring folder(size, L'\0');
  const DWORD length = GetCurrentDirectoryW(size, folder.data());
  if (length == 0 || length >= size) return std::nullopt;
  folder.resize(length);
  return windows::utf8_from_wide(folder);
}

int change_folder(const std::string& host_folder) {
  if (SetCurrentDirectoryW(windows::wide_from_utf8(host_folder).c_str())) return 0;
  return windows::last_error_number();
}

namespace {

HANDLE open_for_appending(const std::string& host_path) {
  return CreateFileW(windows::wide_from_utf8(host_path).c_str(), FILE_APPEND_DATA,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int check_appendable_file(const std::string& host_path) {
  const HANDLE file = open_for_appending(host_path);
  if (file == INVALID_HANDLE_VALUE) return windows::last_error_number();
  const int error = GetFileType(file) == FILE_TYPE_DISK ? 0 : NOT_AN_ORDINARY_FILE;
  CloseHandle(file);
  return error;
}

int append_to_file(const std::string& host_path, std::string_view bytes) {
  const HANDLE file = open_for_appending(host_path);
  if (file == INVALID_HANDLE_VALUE) return windows::last_error_number();
  const int error = write_all(file, bytes);
  CloseHandle(file);
  return error;
}

}  // namespace tarn::platform
