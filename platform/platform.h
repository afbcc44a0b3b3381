// The host layer: everything the two programs ask of the operating system. Names given to it are
// DOS names; it maps them to host paths itself. Errors are reported as the system's error codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::platform {

/// The characters that a name is written in: the host's own (the command line, the environment),
/// or the DOS character set (a name read from a control file or a parameter file).
enum class NameCharacters { host, dos };

/// The host path of a DOS name. On POSIX, "\" becomes "/", a drive letter takes the folder of
/// TARN_DRIVE_<LETTER>, and each component that does not exist as written takes the entry of its
/// folder that differs from it in ASCII case only (the first by byte value); empty when the drive
/// has no folder. On Windows, the name as Windows takes it, in UTF-8: "/" becomes "\", and a drive
/// takes the folder of its TARN_DRIVE_<LETTER> only where that is set.
std::optional<std::string> host_path(std::string_view dos_name,
                                     NameCharacters characters = NameCharacters::host);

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

/// An open file, for reading only: the host's handle of it (a descriptor on POSIX, a HANDLE on
/// Windows), -1 while none is open.
struct InputFile {
  std::intptr_t handle = -1;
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

/// What a host reports of an ordinary file: its size and its time of change (on POSIX in
/// nanoseconds since 1970, on Windows in the system's 100-nanosecond ticks since 1601).
struct FileState {
  std::uint64_t size = 0;
  std::int64_t modified = 0;
};

/// The state of the ordinary file at a host path (links followed); empty when there is none there
/// (nothing, a folder, a device, FIFO or socket).
std::optional<FileState> ordinary_file_state(std::string_view host_path);

/// The first bytes of an ordinary file read at a host path (links followed), and its state.
struct FileStart {
  std::vector<std::uint8_t> bytes;  // at most the limit asked for
  FileState state;
};

/// Reads at most `limit` bytes from the start of the ordinary file at a host path, never opening
/// a device, FIFO or socket (NOT_AN_ORDINARY_FILE) nor waiting on one, nor a folder (EISDIR).
/// Returns 0 or the error code.
int read_file_start(std::string_view host_path, std::size_t limit, FileStart& start);

/// The size of an ordinary file of that name (links followed), as the DOS directory search finds
/// it: a folder, a device, and on Windows a hidden or system file, is none. Empty when there is
/// none.
std::optional<std::uint64_t> ordinary_file_size(std::string_view dos_name,
                                                NameCharacters characters = NameCharacters::host);

/// How a replace of a file ended: `error` is 0 or the error code. `new_file_in_place` is set
/// when the error came after the rename, from the flush of the folder: the new file is in place,
/// but the disk has not confirmed that it would survive a power loss. `access_list_kept` is false
/// when the error is that the old file's access list (its POSIX ACL, or a user.* extended
/// attribute) could not be given to the new one, which is then not put in place.
/// `attributes_not_kept` names the security.* attributes of the old file that the new one, in
/// place, does not carry, since the process may not set them.
struct ReplaceOutcome {
  int error = 0;
  bool new_file_in_place = false;
  bool access_list_kept = true;
  std::vector<std::string> attributes_not_kept = {};
};

/// Replaces the file of that name, atomically, by `bytes`: a temporary file in the same folder,
/// one write, flushed to the disk, then renamed over it; the new file keeps the old one's
/// permissions, less the setuid, setgid and sticky bits, and, where the process may, its owner and
/// group. On POSIX it also keeps the old file's access ACL and user.* extended attributes (or is
/// not put in place), and its security.* attributes where the process may set them; on Windows
/// the old file's security descriptor and attributes. A symbolic link is followed to the file it
/// points to, but not one that another user planted in a sticky world-writable folder (EACCES); a
/// device, FIFO or socket is not replaced (NOT_AN_ORDINARY_FILE). Before it writes, it removes the
/// temporary files that replaces of the same file killed outright left behind
/// (`remove_stale_temporaries`). On a failure before the rename an existing file is left as it was
/// and no temporary file remains; when only the flush of the folder after the rename fails, the new
/// file stays in place.
ReplaceOutcome replace_file(std::string_view dos_name, std::span<const std::uint8_t> bytes);

/// Whether `replace_file` could replace the file of that name, asked without writing: 0, or the
/// error with which it would fail before writing (the folder missing or not writable, a folder, a
/// device or a read-only file where the file goes).
int replace_would_fail(std::string_view dos_name);

/// How long a leftover of a run killed outright must have lain unchanged before it is removed.
inline constexpr int LEFTOVER_AGE_SECONDS = 10 * 60;

/// Removes the file of that name if it is a leftover that nothing uses any more: an ordinary file
/// (not a link) of the user running, unchanged for LEFTOVER_AGE_SECONDS, made by the process
/// `process_id`, which does not run on this host (a process that may not be asked about counts as
/// running), and held by nobody: on POSIX an exclusive flock is had at once (a writer on another
/// host of a shared folder holds one), on Windows it opens with no sharing. Returns whether it
/// was removed.
bool remove_stale_leftover(std::string_view dos_name, std::uint32_t process_id);

/// Removes the temporary files (named as in platform/temporary_names.h) that replaces of the file
/// of that name killed outright left in its folder, as far as `remove_stale_leftover` judges them
/// stale, and nothing else; a link is followed as `replace_file` follows it. Returns how many it
/// removed.
int remove_stale_temporaries(std::string_view dos_name);

/// A lock file that this process holds: on POSIX its descriptor, with an exclusive flock on it; on
/// Windows its handle, open without sharing, which removes the file when it closes. -1: none.
struct LockFile {
  std::intptr_t handle = -1;
};

/// The error code of a lock's name that holds no lock file of this user's edits: a folder, a
/// symbolic link, a device, FIFO or socket, or another user's file that no edit holds. It is the
/// layer's own; `error_description` gives "Not a lock file of an edit (remove it by hand)".
inline constexpr int NOT_A_LOCK_FILE = -2;

/// What stands at the name of a lock file that could not be taken.
enum class LockFound { lock_file, folder, symbolic_link, special_file, another_users_file };

/// Who holds a lock file that could not be taken: the process id written in it (0 when it holds
/// none that can be read), whether that process runs on this host, what stands at the lock's
/// name, and the user who owns it.
struct LockHolder {
  std::uint32_t process_id = 0;
  bool runs = true;
  LockFound found = LockFound::lock_file;
  std::uint32_t owner = 0;
  /// Set where the file system has no flock: the holder is judged by its process and the age.
  bool by_age = false;
};

/// The host name of the lock file of the file of that name: the file that `replace_file` replaces
/// (links followed as it follows them, so that every name of one file shares one lock), with
/// ".lock" added.
std::string lock_file_name(std::string_view dos_name);

/// Takes the lock file of the file of that name (`lock_file_name`). A new one is made under a
/// temporary name, locked and given this process's id in decimal and a line end, and only then
/// linked into place, so that a lock file that can be seen is held while its edit runs. One that
/// is there already is held while its exclusive flock cannot be had (on Windows, while it cannot
/// be opened without sharing); it is tried again every tenth of a second for up to
/// `wait_milliseconds`. One that is not held, whatever its age or contents, is taken over. Where
/// the file system has no flock, one is taken over only by the rule of `remove_stale_leftover`.
/// Returns 0; EEXIST with `holder` set when another run still holds it; NOT_A_LOCK_FILE with
/// `holder.found` set when the name holds no lock file of this user's (a folder, a link, a FIFO,
/// another user's file that nobody holds), at once; or the error code. Until it is released, an
/// interrupt (SIGINT, SIGTERM, SIGHUP; on Windows the end of the process, however it ends)
/// removes it, a replace in the meantime included.
int take_lock_file(std::string_view dos_name, int wait_milliseconds, LockFile& lock,
                   LockHolder& holder);

/// Removes the lock file and closes it.
void release_lock_file(LockFile& lock);

/// The system's description of an error code; "Not an ordinary file" for NOT_AN_ORDINARY_FILE,
/// "Not a lock file of an edit (remove it by hand)" for NOT_A_LOCK_FILE.
std::string error_description(int error);

/// Lets a write past the process's file-size limit fail with EFBIG, like any other failed write,
/// instead of ending the program with a signal.
void let_oversized_writes_fail();

/// Lets a write to a pipe that nobody reads any more fail with EPIPE instead of ending the program
/// with a signal: for a report written after a file was replaced, whose failure is told. On
/// Windows, where such a write fails anyway, it does nothing.
void let_broken_pipes_fail();

/// Whether standard output is the interactive console.
bool stdout_is_console();

/// The value of an environment variable, empty when it is not defined.
std::optional<std::string> environment(const char* name);

/// The separator of the host's PATH variable.
char path_list_separator();

/// The program's arguments as the host gives them: on Windows read wide from the command line and
/// turned into UTF-8, on POSIX as they are.
struct Arguments {
  std::vector<std::string> texts;
  std::vector<char*> pointers;  // to each text, then a null pointer: an argument vector
};

/// The arguments of `main`, or on Windows those of the wide command line.
Arguments program_arguments(int argc, char** argv);

/// Whether the program's arguments are written in UTF-8: on POSIX when the character set of the
/// locale that the environment names (LC_ALL, LC_CTYPE, LANG) is UTF-8; on Windows always, since
/// they are read wide and turned into UTF-8. Otherwise they are taken as DOS bytes.
bool arguments_in_utf8();

}  // namespace tarn::platform
