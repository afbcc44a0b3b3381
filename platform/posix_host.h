// What the parts of the host layer's POSIX side share: the folder and the leaf of a path, the
// removal of leftovers of runs killed outright, in a folder that is open as a handle, and whether
// a process still runs.
#pragma once

#include <cstdint>
#include <string>

namespace tarn::platform::posix {

/// The folder of a path ("." for a bare name, "/" for one in the root) and its last component.
std::string folder_of(const std::string& path);
std::string leaf_of(const std::string& path);

/// Follows symbolic links from `path` to the file that a replace of it really replaces (or makes,
/// when a link dangles), as `replace_file` does: not a link that another user planted in a sticky
/// world-writable folder (EACCES). Returns 0 or the error.
int follow_links(std::string& path);

/// Whether the process runs on this host; 0, which names no process, counts as running.
bool process_runs(std::uint32_t process_id);

/// Removes the entry `name` of the folder open as `folder` when it is a leftover of the process
/// `process_id` that nothing uses any more (see `remove_stale_leftover`). Returns whether it did.
bool remove_stale_leftover_in(int folder, const char* name, std::uint32_t process_id);

/// Removes the stale temporary files of replaces of the file `leaf` from the folder open as
/// `folder`. Returns how many it removed; a folder that cannot be listed has none.
int remove_stale_temporaries_in(int folder, const std::string& leaf);

}  // namespace tarn::platform::posix
