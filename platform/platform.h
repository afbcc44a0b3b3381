// The host layer: everything the two programs ask of the operating system. Names given to it are
// DOS names; it maps them to host paths itself. Errors are reported as the system's error codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarn::platform {

/// The host path of a DOS name: "\" becomes "/", a drive letter takes the folder of
/// TARN_DRIVE_<LETTER>, and each component that does not exist as written takes the entry of its
/// folder that differs from it in ASCII case only (the first by byte value). Empty when the drive
/// has no folder.
std::optional<std::string> host_path(std::string_view dos_name);

/// While one lives, `host_path` and `ordinary_file_size` read the entries of each folder that they
/// search, and what each name stands for, only once (a few thousand of each at most): for a run
/// that looks up many names in the same few folders and changes nothing in them meanwhile.
class RememberedFolders {
 public:
  RememberedFolders();
  ~RememberedFolders();
  RememberedFolders(const RememberedFolders&) = delete;
  RememberedFolders& operator=(const RememberedFolders&) = delete;
};

/// The error code of a name that is a device, a FIFO or a socket where an ordinary file (or a
/// folder, where one is allowed) is needed; no system reports it, so it is the layer's own, and
/// `error_description` gives "Not an ordinary file". It is no error code of any host.
inline constexpr int NOT_AN_ORDINARY_FILE = -1;

/// An open file, for reading only.
struct InputFile {
  int handle = -1;
};

/// Opens an ordinary file (links followed) for reading, never waiting for a device or a FIFO: a
/// folder fails with EISDIR, a device, FIFO or socket with NOT_AN_ORDINARY_FILE. Returns 0 or the
/// error code.
int open_for_reading(std::string_view dos_name, InputFile& file);

/// Reads up to `buffer.size()` bytes; returns the number read (0 at the end) or -1 with `error`
/// set.
long read_block(InputFile file, std::span<std::uint8_t> buffer, int& error);

/// Closes a file opened for reading.
void close_file(InputFile& file);

/// The size of an ordinary file of that name (links followed); empty when there is none.
std::optional<std::uint64_t> ordinary_file_size(std::string_view dos_name);

/// Replaces the file of that name, atomically, by `bytes`: a temporary file in the same folder,
/// one write, flushed to the disk, then renamed over it; the new file keeps the old one's
/// permissions and, where the process may, its owner and group. A symbolic link is followed to the
/// file it points to, but not one that another user planted in a sticky world-writable folder
/// (EACCES); a device, FIFO or socket is not replaced (NOT_AN_ORDINARY_FILE). Returns 0 or the
/// error code. On a failure before the rename an existing file is left as it was and no temporary
/// file remains; when only the flush of the folder after the rename fails, the new file stays in
/// place and that error is returned.
int replace_file(std::string_view dos_name, std::span<const std::uint8_t> bytes);

/// The system's description of an error code; "Not an ordinary file" for NOT_AN_ORDINARY_FILE.
std::string error_description(int error);

/// Lets a write past the process's file-size limit fail with EFBIG, like any other failed write,
/// instead of ending the program with a signal.
void let_oversized_writes_fail();

/// Whether standard output is the interactive console.
bool stdout_is_console();

/// The value of an environment variable, empty when it is not defined.
std::optional<std::string> environment(const char* name);

/// The separator of the host's PATH variable.
char path_list_separator();

}  // namespace tarn::platform
