// Reading files, their sizes, the console test and the descriptions of errors on a Windows host.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/windows_host.h"

namespace tarn::platform {
namespace windows {
namespace {

struct ErrorMapping {
  DWORD windows_error;
  int error_number;
};

// The Windows errors that the file services give, as the error numbers that POSIX gives for the
// same fault. A name that Windows cannot even hold ("*", "?") is a file that does not exist.
constexpr ErrorMapping error_mappings[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},
    {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_CANNOT_MAKE, EACCES},
    {ERROR_DELETE_PENDING, EACCES},
    {ERROR_PRIVILEGE_NOT_HELD, EPERM},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_NOT_ENOUGH_QUOTA, ENOMEM},
    {ERROR_NOT_SAME_DEVICE, EXDEV},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_SHARING_VIOLATION, EBUSY},
    {ERROR_LOCK_VIOLATION, EBUSY},
    {ERROR_USER_MAPPED_FILE, EBUSY},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_FILE_TOO_LARGE, EFBIG},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_NEGATIVE_SEEK, EINVAL},
    {ERROR_BROKEN_PIPE, EPIPE},
    {ERROR_NO_DATA, EPIPE},
    {ERROR_PIPE_NOT_CONNECTED, EPIPE},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY},
    {ERROR_DIRECTORY, ENOTDIR},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP},
};

struct ErrorText {
  int error_number;
  const char* text;
};

// The descriptions of the error numbers that this side gives, worded as on POSIX, so that a
// message does not depend on the host: the C run time of Windows words several of them otherwise
// ("Not enough space" for ENOMEM, "Filename too long") and knows no text for some.
constexpr ErrorText error_texts[] = {
    {EPERM, "Operation not permitted"},
    {ENOENT, "No such file or directory"},
    {EINTR, "Interrupted system call"},
    {EIO, "Input/output error"},
    {ENXIO, "No such device or address"},
    {E2BIG, "Argument list too long"},
    {EBADF, "Bad file descriptor"},
    {EAGAIN, "Resource temporarily unavailable"},
    {ENOMEM, "Cannot allocate memory"},
    {EACCES, "Permission denied"},
    {EBUSY, "Device or resource busy"},
    {EEXIST, "File exists"},
    {EXDEV, "Invalid cross-device link"},
    {ENODEV, "No such device"},
    {ENOTDIR, "Not a directory"},
    {EISDIR, "Is a directory"},
    {EINVAL, "Invalid argument"},
    {ENFILE, "Too many open files in system"},
    {EMFILE, "Too many open files"},
    {EFBIG, "File too large"},
    {ENOSPC, "No space left on device"},
    {ESPIPE, "Illegal seek"},
    {EROFS, "Read-only file system"},
    {EPIPE, "Broken pipe"},
    {ENAMETOOLONG, "File name too long"},
    {ENOTEMPTY, "Directory not empty"},
    {ELOOP, "Too many levels of symbolic links"},
};

// The attributes of the file of a full path, links followed; empty when there is none.
std::optional<WIN32_FILE_ATTRIBUTE_DATA> file_attributes(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return data;
  // The attributes above are the link's own: those of the file it leads to come from the file.
  const HANDLE file =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(file, &information);
  CloseHandle(file);
  if (!known) return std::nullopt;
  data.dwFileAttributes = information.dwFileAttributes;
  data.nFileSizeHigh = information.nFileSizeHigh;
  data.nFileSizeLow = information.nFileSizeLow;
  return data;
}

HANDLE handle_of(InputFile file) { return reinterpret_cast<HANDLE>(file.handle); }

}  // namespace

int error_number(std::uint32_t windows_error) {
  for (const ErrorMapping& mapping : error_mappings) {
    if (mapping.windows_error == windows_error) return mapping.error_number;
  }
  return EIO;
}

int last_error_number() { return error_number(GetLastError()); }

namespace {

// Opens an existing file for reading, shared as every other opener may share it; a folder is
// EISDIR, as on POSIX.
int open_existing_for_reading(const std::wstring& path, HANDLE& handle) {
  handle = CreateFileW(path.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return 0;
  const int error = last_error_number();
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return EISDIR;
  }
  return error;
}

}  // namespace

}  // namespace windows

int open_for_reading(std::string_view dos_name, InputFile& file) {
  const auto path = windows::windows_path(dos_name, NameCharacters::host);
  if (!path) return ENOENT;
  if (windows::is_device_path(*path)) return NOT_AN_ORDINARY_FILE;
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (const int error = windows::open_existing_for_reading(*path, handle); error != 0) return error;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return NOT_AN_ORDINARY_FILE;
  }
  file.handle = reinterpret_cast<std::intptr_t>(handle);
  return 0;
}

long read_block(InputFile file, std::span<std::uint8_t> buffer, int& error) {
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 0x40000000));
  DWORD count = 0;
  if (!ReadFile(windows::handle_of(file), buffer.data(), wanted, &count, nullptr)) {
    if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF) return 0;
    error = windows::last_error_number();
    return -1;
  }
  return static_cast<long>(count);
}

void close_file(InputFile& file) {
  if (file.handle != -1) CloseHandle(windows::handle_of(file));
  file.handle = -1;
}

std::optional<std::uint64_t> ordinary_file_size(std::string_view dos_name,
                                                NameCharacters characters) {
  const auto path = windows::windows_path(dos_name, characters);
  if (!path || windows::is_device_path(*path)) return std::nullopt;
  const auto data = windows::file_attributes(*path);
  constexpr DWORD passed_over = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                                FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
  if (!data || (data->dwFileAttributes & passed_over) != 0) return std::nullopt;
  return (static_cast<std::uint64_t>(data->nFileSizeHigh) << 32) | data->nFileSizeLow;
}

namespace {

// The size and time of change of either record of a file that Windows gives.
template <typename Information>
FileState state_of(const Information& information) {
  const std::uint64_t ticks =
      (static_cast<std::uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
      information.ftLastWriteTime.dwLowDateTime;
  return {(static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow,
          static_cast<std::int64_t>(ticks)};
}

// The full path of a host path, or empty when it cannot be one or names a device.
std::optional<std::wstring> file_path_of(std::string_view host_path) {
  const std::wstring path = windows::long_path_form(windows::wide_from_utf8(host_path));
  if (path.empty() || windows::is_device_path(path)) return std::nullopt;
  return path;
}

}  // namespace

std::optional<FileState> ordinary_file_state(std::string_view host_path) {
  const auto path = file_path_of(host_path);
  if (!path) return std::nullopt;
  const auto data = windows::file_attributes(*path);
  if (!data || (data->dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return std::nullopt;
  }
  return state_of(*data);
}

int read_file_start(std::string_view host_path, std::size_t limit, FileStart& start) {
  const auto path = file_path_of(host_path);
  if (!path) return NOT_AN_ORDINARY_FILE;
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (const int error = windows::open_existing_for_reading(*path, handle); error != 0) return error;
  BY_HANDLE_FILE_INFORMATION information;
  int error = 0;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    error = NOT_AN_ORDINARY_FILE;
  } else if (!GetFileInformationByHandle(handle, &information)) {
    error = windows::last_error_number();
  } else {
    start.state = state_of(information);
    start.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, start.state.size)));
    std::size_t filled = 0;
    while (error == 0 && filled < start.bytes.size()) {
      const long count = read_block({reinterpret_cast<std::intptr_t>(handle)},
                                    std::span(start.bytes).subspan(filled), error);
      if (count <= 0) break;
      filled += static_cast<std::size_t>(count);
    }
    start.bytes.resize(filled);
  }
  CloseHandle(handle);
  return error;
}

std::string error_description(int error) {
  if (error == NOT_AN_ORDINARY_FILE) return "Not an ordinary file";
  if (error == NOT_A_LOCK_FILE) return "Not a lock file of an edit (remove it by hand)";
  for (const windows::ErrorText& entry : windows::error_texts) {
    if (entry.error_number == error) return entry.text;
  }
  return std::strerror(error);
}

void let_oversized_writes_fail() {}

void let_broken_pipes_fail() {}

bool stdout_is_console() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

}  // namespace tarn::platform
