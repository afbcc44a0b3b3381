// Replacing a file atomically on a Windows host: a temporary file beside it, given the old one's
// access list and attributes, one write, flushed to the disk, moved over it. Ctrl-C or Ctrl-Break
// while the temporary file exists removes it and ends the program with status 1; what a run killed
// outright left is removed by a later one.
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <atomic>
#include <string>

#include "platform/platform.h"
#include "platform/temporary_names.h"
#include "platform/windows_host.h"

namespace tarn::platform {
namespace {

// The temporary file that an interrupt removes. The name is complete before `temporary_exists`
// is set, and the handler reads it only then.
wchar_t temporary_name[32768];
std::atomic<bool> temporary_exists{false};

BOOL WINAPI remove_temporary_and_stop(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  // The file is open for the writer with sharing of deletion: it goes once the process has ended.
  if (temporary_exists) DeleteFileW(temporary_name);
  TerminateProcess(GetCurrentProcess(), 1);
  return TRUE;
}

// Installs the handler of Ctrl-C and Ctrl-Break for as long as it lives.
class InterruptGuard {
 public:
  InterruptGuard() { SetConsoleCtrlHandler(remove_temporary_and_stop, TRUE); }
  ~InterruptGuard() { SetConsoleCtrlHandler(remove_temporary_and_stop, FALSE); }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
};

std::wstring folder_of(const std::wstring& path) {
  const std::size_t separator = path.rfind(L'\\');
  return separator == std::wstring::npos ? std::wstring(L".") : path.substr(0, separator);
}

std::wstring leaf_of(const std::wstring& path) {
  const std::size_t separator = path.rfind(L'\\');
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

int open_temporary(const std::wstring& target, HANDLE& handle) {
  const std::wstring folder = windows::ordinary_form(folder_of(target)) + L"\\";
  const std::wstring leaf = leaf_of(target);
  for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
    const std::wstring name = windows::long_path_form(
        folder + temporary_name_of<wchar_t>(leaf, GetCurrentProcessId(), attempt));
    if (name.size() >= std::size(temporary_name)) return ENAMETOOLONG;
    name.copy(temporary_name, name.size());
    temporary_name[name.size()] = L'\0';
    temporary_exists = true;
    handle = CreateFileW(temporary_name, GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC,
                         FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return 0;
    const DWORD error = GetLastError();
    temporary_exists = false;
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return windows::error_number(error);
    }
  }
  return EEXIST;
}

// Writes, flushes and closes the open temporary file. Returns 0 or the first error.
int fill_temporary(HANDLE handle, std::span<const std::uint8_t> bytes) {
  int error = 0;
  DWORD written = 0;
  if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    error = windows::last_error_number();
  } else if (written < bytes.size()) {
    error = ENOSPC;
  }
  if (error == 0 && !FlushFileBuffers(handle)) error = windows::last_error_number();
  if (!CloseHandle(handle) && error == 0) error = windows::last_error_number();
  return error;
}

}  // namespace

// Writing Bbs.Prm where BBS.PRM exists replaces BBS.PRM as DOS would, and through a link the file
// that the link leads to. A name that exists in no case stays as it is.
std::wstring windows::replaced_file(const std::wstring& target) {
  const HANDLE file = CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return target;
  std::wstring name(MAX_PATH, L'\0');
  DWORD length = 0;
  for (;;) {
    length = GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length < name.size()) break;
    name.resize(length);
  }
  CloseHandle(file);
  if (length == 0) return target;
  name.resize(length);
  return windows::long_path_form(windows::ordinary_form(name));
}

// Without the "\\?\" form, whose name is longer than the ordinary form allows.
std::wstring windows::ordinary_form(const std::wstring& path) {
  if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
  if (path.starts_with(L"\\\\?\\")) return path.substr(4);
  return path;
}

namespace {

// Refuses to replace what DOS would not overwrite: a folder, a read-only file.
int check_target(const std::wstring& target) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : windows::error_number(error);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return EACCES;
  return 0;
}

// Moves the temporary file over the target, in one step. While another program has the target
// open (another compile replacing it, a reader, a virus scanner), Windows refuses the move for a
// moment: it is tried again for about a second before that refusal is the answer.
int move_over(const std::wstring& target) {
  constexpr int attempts = 50;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExW(temporary_name, target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return 0;
    }
    const DWORD error = GetLastError();
    const bool passing = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                         error == ERROR_LOCK_VIOLATION;
    if (!passing || attempt == attempts) return windows::error_number(error);
    Sleep(20);
  }
}

// Gives the open temporary file the access list (the DACL, protected from inheritance or not, as
// the old file's is) and the attributes of the file it replaces, as ReplaceFileW would; the move
// then stays one step, which ReplaceFileW is not. Returns 0 (also when there is no old file) or
// the error.
int keep_security(const std::wstring& target, HANDLE temporary) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  PACL access_list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD error = GetNamedSecurityInfoW(target.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                      nullptr, nullptr, &access_list, nullptr, &descriptor);
  if (error == ERROR_SUCCESS) {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                            : UNPROTECTED_DACL_SECURITY_INFORMATION);
    error =
        SetSecurityInfo(temporary, SE_FILE_OBJECT, what, nullptr, nullptr, access_list, nullptr);
    LocalFree(descriptor);
  }
  if (error != ERROR_SUCCESS) return windows::error_number(error);
  constexpr DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = (attributes & kept) != 0 ? attributes & kept : FILE_ATTRIBUTE_NORMAL;
  SetFileInformationByHandle(temporary, FileBasicInfo, &basic, sizeof basic);
  return 0;
}

// The file that a replace of that name writes: its full path, as it is on the disk where it
// exists. Returns 0 or the error.
int resolve_target(std::string_view dos_name, std::wstring& target) {
  const auto resolved = windows::windows_path(dos_name, NameCharacters::host);
  if (!resolved) return ENOENT;
  if (windows::is_device_path(*resolved)) return NOT_AN_ORDINARY_FILE;
  target = windows::replaced_file(*resolved);
  return 0;
}

}  // namespace

ReplaceOutcome replace_file(std::string_view dos_name, std::span<const std::uint8_t> bytes) {
  std::wstring target;
  if (const int error = resolve_target(dos_name, target)) return {error};
  if (const int error = check_target(target)) return {error};
  windows::remove_stale_temporaries_in(folder_of(target), leaf_of(target));

  InterruptGuard guard;
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (const int error = open_temporary(target, handle)) return {error};
  if (const int error = keep_security(target, handle)) {
    CloseHandle(handle);
    DeleteFileW(temporary_name);
    temporary_exists = false;
    return {.error = error, .access_list_kept = false};
  }
  int error = fill_temporary(handle, bytes);
  // The move is written through to the disk: once it has succeeded, nothing is left to flush.
  if (error == 0) error = move_over(target);
  if (error != 0) DeleteFileW(temporary_name);
  temporary_exists = false;
  return {error};
}

int replace_would_fail(std::string_view dos_name) {
  std::wstring target;
  if (const int error = resolve_target(dos_name, target)) return error;
  if (const int error = check_target(target)) return error;
  const DWORD folder = GetFileAttributesW(folder_of(target).c_str());
  if (folder == INVALID_FILE_ATTRIBUTES) return windows::error_number(GetLastError());
  if ((folder & FILE_ATTRIBUTE_DIRECTORY) == 0) return ENOTDIR;
  return 0;
}

bool remove_stale_leftover(std::string_view dos_name, std::uint32_t process_id) {
  const auto path = windows::windows_path(dos_name, NameCharacters::host);
  return path && !windows::is_device_path(*path) &&
         windows::remove_stale_leftover_at(*path, process_id);
}

int remove_stale_temporaries(std::string_view dos_name) {
  std::wstring target;
  if (resolve_target(dos_name, target) != 0) return 0;
  return windows::remove_stale_temporaries_in(folder_of(target), leaf_of(target));
}

}  // namespace tarn::platform
