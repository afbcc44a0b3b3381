// The lock file beside a control file on a Windows host: open without sharing of writes for as long
// as it is held, holding the process id, and deleted by the system when its handle closes, however
// the process ends; a lock file that nobody has open is held by nobody, and is taken over.
#include <windows.h>

#include <cerrno>
#include <cwctype>
#include <string>

#include "platform/platform.h"
#include "platform/windows_host.h"

namespace tarn::platform {
namespace {

constexpr DWORD retry_milliseconds = 100;

// The lock beside the file that a replace replaces, so that every name of one file shares it.
std::optional<std::wstring> lock_path(std::string_view dos_name) {
  const auto path = windows::windows_path(dos_name, NameCharacters::host);
  if (!path || windows::is_device_path(*path)) return std::nullopt;
  return windows::long_path_form(
      windows::ordinary_form(windows::replaced_file(windows::long_path_form(*path))) + L".lock");
}

// The process id that an open lock file holds, 0 when it holds none: decimal digits, then a line
// end.
std::uint32_t holder_in(HANDLE file) {
  char text[16];
  DWORD count = 0;
  OVERLAPPED from_the_start{};
  const bool read = ReadFile(file, text, sizeof text, &count, &from_the_start) != 0;
  std::uint64_t value = 0;
  for (DWORD i = 0; read && i < count; ++i) {
    if (text[i] == '\r' || text[i] == '\n') return static_cast<std::uint32_t>(value);
    if (text[i] < '0' || text[i] > '9' || value > UINT32_MAX / 10) return 0;
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  return 0;
}

std::uint32_t holder_of(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const std::uint32_t holder = holder_in(file);
  CloseHandle(file);
  return holder;
}

// Writes the process id over what the open lock file held. Returns 0 or the error.
int write_process_id(HANDLE file) {
  const std::string text = std::to_string(GetCurrentProcessId()) + "\r\n";
  DWORD written = 0;
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) ||
      !SetEndOfFile(file)) {
    const int error = windows::last_error_number();
    return error != 0 ? error : ENOSPC;
  }
  return written == text.size() ? 0 : ENOSPC;
}

// Opens the lock file as its holder does: writes shared with nobody, and deleted when it closes.
HANDLE open_as_holder(const std::wstring& path, DWORD disposition) {
  return CreateFileW(
      path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
      nullptr, disposition,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// What stands at the lock's name when it is no lock file of an edit: none when it is one.
std::optional<LockFound> stranger_at(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return LockFound::symbolic_link;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return LockFound::folder;
  return std::nullopt;
}

// One attempt: 0 when the lock is taken (made, or taken over from nobody), EEXIST when another
// holds it, NOT_A_LOCK_FILE, or the error.
int try_lock(const std::wstring& path, LockFile& lock, LockHolder& holder) {
  HANDLE file = open_as_holder(path, CREATE_NEW);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS &&
        error != ERROR_ACCESS_DENIED) {
      return windows::error_number(error);
    }
    holder = LockHolder{};
    if (const auto found = stranger_at(path)) {
      holder.found = *found;
      return NOT_A_LOCK_FILE;
    }
    // A lock file that nobody has open opens; one that its holder has open refuses to share its
    // writes, and one whose holder has closed it, not yet gone, refuses as denied.
    file = open_as_holder(path, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD refusal = GetLastError();
      if (refusal == ERROR_FILE_NOT_FOUND) return EEXIST;
      holder.process_id = holder_of(path);
      holder.runs = holder.process_id == 0 || windows::process_runs(holder.process_id);
      return EEXIST;
    }
    if (!windows::owned_by_the_user_running(file)) {
      // Not ours to take over, nor to delete: the handle must not delete it as it closes.
      FILE_DISPOSITION_INFO keep{.DeleteFile = FALSE};
      SetFileInformationByHandle(file, FileDispositionInfo, &keep, sizeof keep);
      CloseHandle(file);
      holder.found = LockFound::another_users_file;
      return NOT_A_LOCK_FILE;
    }
  }
  if (const int error = write_process_id(file)) {
    CloseHandle(file);
    return error;
  }
  lock.handle = reinterpret_cast<std::intptr_t>(file);
  return 0;
}

bool same_path(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

}  // namespace

// The control file's host path with ".lock", or, when the file replaced is another (the end of a
// link), that file's.
std::string lock_file_name(std::string_view dos_name) {
  const std::string plain = host_path(dos_name).value_or(std::string(dos_name)) + ".lock";
  const auto path = windows::windows_path(dos_name, NameCharacters::host);
  if (!path || windows::is_device_path(*path)) return plain;
  const std::wstring given = windows::ordinary_form(*path);
  const std::wstring replaced =
      windows::ordinary_form(windows::replaced_file(windows::long_path_form(*path)));
  return same_path(given, replaced) ? plain : windows::utf8_from_wide(replaced) + ".lock";
}

int take_lock_file(std::string_view dos_name, int wait_milliseconds, LockFile& lock,
                   LockHolder& holder) {
  const auto path = lock_path(dos_name);
  if (!path) return ENOENT;
  for (int waited = 0;; waited += static_cast<int>(retry_milliseconds)) {
    const int error = try_lock(*path, lock, holder);
    if (error != EEXIST) return error;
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
