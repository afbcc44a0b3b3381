// The report of a failed file operation.
#include "compile/file_error.h"

#include "common/program_exit.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace tarn {

// Both functions print the system's reason, then throw status 1 rather than exit, so that
// destructors run on the way out.
void fatal_file_error(const std::string& name, int error) {
  platform::print_error("\n%s: %s\n", name.c_str(), platform::error_description(error).c_str());
  throw ProgramExit{1};
}

void fatal_access_list_not_kept(const std::string& name, int error) {
  platform::print_error("\n%s: the old file's access list cannot be given to the new one: %s\n",
                        name.c_str(), platform::error_description(error).c_str());
  throw ProgramExit{1};
}

// Kept apart because the new file already stands under its name here.
void fatal_unconfirmed_parameter_file(const std::string& name, int error) {
  platform::print_error(
      "\n%s: %s: the new parameter file is in place, but may not survive a power loss\n",
      name.c_str(), platform::error_description(error).c_str());
  throw ProgramExit{1};
}

}  // namespace tarn
