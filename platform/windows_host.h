// What the parts of the host layer's Windows side share: wide texts, the Windows path of a DOS
// name, and the system's error codes as the C run time's error numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tarn::platform::windows {

/// The UTF-16 text of a UTF-8 text (what the host gave us, turned into UTF-8 on the way in).
std::wstring wide_from_utf8(std::string_view text);

/// The UTF-8 text of a UTF-16 text; a lone surrogate becomes U+FFFD.
std::string utf8_from_wide(std::wstring_view text);

/// The UTF-16 text of DOS bytes: each byte from 128 to 255 is its code page 437 character.
std::wstring wide_from_dos(std::string_view text);

/// A DOS name as Windows takes it: "/" becomes "\", and a drive whose TARN_DRIVE_<LETTER> is
/// set takes that folder; a relative name stays relative.
std::wstring native_name(std::string_view dos_name, NameCharacters characters);

/// The full Windows path of a DOS name: "/" becomes "\", a drive whose TARN_DRIVE_<LETTER> is set
/// takes that folder, the rest is resolved against the current folder (and the drive's own); a
/// path of MAX_PATH characters or more takes the "\\?\" form. A device ("CON", "NUL", "COM1")
/// keeps the "\\.\" form that Windows gives it. Empty when the name cannot be a path.
std::optional<std::wstring> windows_path(std::string_view dos_name, NameCharacters characters);

/// Whether a full path names a device rather than a file on a disk.
bool is_device_path(std::wstring_view path);

/// The "\\?\" form of a full path once it is too long for the ordinary one; shorter paths and
/// devices as they are.
std::wstring long_path_form(std::wstring path);

/// The C run time's error number (the same as on POSIX) of a Windows error code.
int error_number(std::uint32_t windows_error);

/// The error number of the calling thread's last Windows error.
int last_error_number();

/// Whether the open file's owner is the user running, or the owner that the user's new files get
/// (the Administrators group, for a program run as administrator).
bool owned_by_the_user_running(void* file);

/// The file that a replace of the full path really replaces: an existing one under the name it
/// has on the disk (another case, the end of a link), or the path as it is.
std::wstring replaced_file(const std::wstring& path);

/// A full path without the "\\?\" form.
std::wstring ordinary_form(const std::wstring& path);

/// Whether the process runs on this computer.
bool process_runs(std::uint32_t process_id);

/// Removes the file at the full path when it is a leftover of the process `process_id` that
/// nothing uses any more (see `remove_stale_leftover`). Returns whether it did.
bool remove_stale_leftover_at(const std::wstring& path, std::uint32_t process_id);

/// Removes the stale temporary files of replaces of the file `leaf` from the folder at the full
/// path `folder`. Returns how many it removed.
int remove_stale_temporaries_in(const std::wstring& folder, const std::wstring& leaf);

}  // namespace tarn::platform::windows
