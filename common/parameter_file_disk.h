// A parameter file loaded from the disk, read only, by the reading rules: its real length, the
// head image, the version checked before the pool is read, then the pool. Both programs load it
// so; the plain chart words its refusals in its own way, every other mode in one line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/parameter_file.h"

namespace tarn {

/// Where loading a file from the disk stopped, in the order in which the steps are taken.
enum class DiskFault {
  missing,        // no ordinary file of that name: `error` says why
  too_short,      // 317 bytes or fewer (`length`)
  no_memory,      // no room for the pool
  cannot_open,    // the file is there but cannot be opened: `error`
  cannot_read,    // a read failed (`error`), or the file ended before it (EIO)
  other_version,  // the head image's version is another; the pool is not read
};

/// Why a file could not be loaded.
struct DiskLoadFailure {
  DiskFault fault;
  int error = 0;             // the system's error code, where there is one
  std::uint64_t length = 0;  // the file's length, once it is known
};

/// Loads the parameter file of that name into `file`; nothing when it is loaded, else why not.
std::optional<DiskLoadFailure> load_from_disk(std::string_view name, ParameterFile& file);

/// Why the file could not be loaded, as the modes beyond the plain chart write it after the file's
/// name: the system's reason, "version 6, not 7" (the version read into `file`), or "300 bytes,
/// too short for a parameter file".
std::string load_failure_reason(const DiskLoadFailure& failure, const ParameterFile& file);

}  // namespace tarn
