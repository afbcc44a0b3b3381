// The display files of a board: where the host finds one that the parameter file names, and the
// bounded reading of it, which never opens a FIFO or a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/sauce.h"

namespace tarn::display {

/// Where the host finds a display file that the parameter file names (stored without its
/// extension), as a uses statement finds it: the name with .BBS, through platform's mapping of DOS
/// names (TARN_DRIVE_<L>, case, the UTF-8 spelling of DOS names).
struct DisplayLookup {
  std::string dos_name;                  // the name looked for, with its extension
  std::optional<std::string> host_path;  // none when no folder stands for its drive
  bool found = false;                    // an ordinary file is there
  std::string reason;                    // why not found, in words, when it is not
};

/// Looks for the display file of a name as the parameter file stores it (or as a sysop types it:
/// an extension is replaced, small letters a to z are taken as capitals).
DisplayLookup look_up_display_file(const std::string& stored_name);

/// The first `limit` bytes of the ordinary file at `host_path` (a FIFO, device or folder is never
/// opened for reading or waited on), its size and time of change; or the system's reason.
struct DisplayBytes {
  std::vector<unsigned char> bytes;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // the time of change as the host gives it, for caching
  bool cut = false;           // the file is longer than `limit`
};

struct DisplayRead {
  std::optional<DisplayBytes> file;
  std::string error;  // the system's description of why it could not be read, when it could not
};

DisplayRead read_display_file(const std::string& host_path, std::size_t limit);

/// The text of a display file as read, split from its SAUCE record; where only the start of a
/// longer file was read, its end (and any record there) was not, and the text is all that was.
ScreenText screen_text_of(const DisplayBytes& file);

/// What the check reads of a file.
inline constexpr std::size_t DISPLAY_READ_LIMIT = 1 << 20;

/// The size and time of change of the ordinary file at `host_path`, without reading it: what a
/// reader that keeps what it read compares; empty when no ordinary file is there.
struct DisplayState {
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  bool operator==(const DisplayState&) const = default;
};

std::optional<DisplayState> display_file_state(const std::string& host_path);

}  // namespace tarn::display
