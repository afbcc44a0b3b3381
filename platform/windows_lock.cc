// The lock file beside a control file on a Windows host: created new, holding the process id, open
// without sharing of writes for as long as it is held, and deleted by the system when its handle
// closes, however the process ends; a stale one is taken over by the rule for leftovers.
#include <windows.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"
#include "platform/windows_host.h"

namespace tarn::platform {
namespace {

constexpr DWORD retry_milliseconds = 100;

std::optional<std::wstring> lock_path(std::string_view dos_name) {
  const auto path = windows::windows_path(dos_name, NameCharacters::host);
  if (!path || windows::is_device_path(*path)) return std::nullopt;
  return windows::long_path_form(*path + L".lock");
}

// The process id that a lock file holds, 0 when it holds none (yet): decimal digits, then a line
// end.
std::uint32_t holder_of(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  char text[16];
  DWORD count = 0;
  const bool read = ReadFile(file, text, sizeof text, &count, nullptr) != 0;
  CloseHandle(file);
  std::uint64_t value = 0;
  for (DWORD i = 0; read && i < count; ++i) {
    if (text[i] == '\n') return static_cast<std::uint32_t>(value);
    if (text[i] < '0' || text[i] > '9' || value > UINT32_MAX / 10) return 0;
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  return 0;
}

// One attempt: 0 when the lock is taken, EEXIST when another holds it, or the error.
int try_lock(const std::wstring& path, LockFile& lock) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A lock file whose holder has closed it but that is not yet gone is refused as denied.
    return error == ERROR_FILE_EXISTS || error == ERROR_ACCESS_DENIED
               ? EEXIST
               : windows::error_number(error);
  }
  const std::string text = std::to_string(GetCurrentProcessId()) + "\r\n";
  DWORD written = 0;
  if (!WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
      written != text.size()) {
    const int error = windows::last_error_number();
    CloseHandle(file);
    return error != 0 ? error : ENOSPC;
  }
  lock.handle = reinterpret_cast<std::intptr_t>(file);
  return 0;
}

}  // namespace

std::string lock_file_name(std::string_view dos_name) {
  return host_path(dos_name).value_or(std::string(dos_name)) + ".lock";
}

int take_lock_file(std::string_view dos_name, int wait_milliseconds, LockFile& lock,
                   LockHolder& holder) {
  const auto path = lock_path(dos_name);
  if (!path) return ENOENT;
  for (int waited = 0;; waited += static_cast<int>(retry_milliseconds)) {
    const int error = try_lock(*path, lock);
    if (error != EEXIST) return error;
    holder.process_id = holder_of(*path);
    holder.runs = holder.process_id == 0 || windows::process_runs(holder.process_id);
    if (windows::remove_stale_leftover_at(*path, holder.process_id)) continue;
    if (waited >= wait_milliseconds) return EEXIST;
    Sleep(retry_milliseconds);
  }
}

void release_lock_file(LockFile& lock) {
  if (lock.handle < 0) return;
  CloseHandle(reinterpret_cast<HANDLE>(lock.handle));
  lock.handle = -1;
}

}  // namespace tarn::platform
