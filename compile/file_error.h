// The end of a run on a failed file operation: the control file that cannot be opened or read,
// the parameter file that cannot be written.
#pragma once

#include <string>

namespace tarn {

/// Reports a failed file operation on `name` with the system's reason for `error`, which every
/// failed operation on these hosts gives, and ends the run.
[[noreturn]] void fatal_file_error(const std::string& name, int error);

/// Reports that the new parameter file `name` is in place but that the disk failed to confirm its
/// folder (the system's reason for `error`), so that it may not survive a power loss, and ends the
/// run.
/// Reports that the parameter file was not replaced, since the old one's access list (its ACL or
/// a user.* attribute) could not be given to the new one, and ends the run with status 1.
[[noreturn]] void fatal_access_list_not_kept(const std::string& name, int error);

[[noreturn]] void fatal_unconfirmed_parameter_file(const std::string& name, int error);

}  // namespace tarn
