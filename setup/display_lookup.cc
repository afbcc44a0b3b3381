// The look-up of a display file on the disk, as a uses statement makes it: the display room's own,
// in the form that the setup program's model takes.
#include "display/display_file.h"
#include "setup/board.h"

namespace tarn::setup {

FileLookup look_up_display_file(const std::string& name) {
  const display::DisplayLookup lookup = display::look_up_display_file(name);
  FileLookup found;
  found.found = lookup.found;
  found.host_path = lookup.host_path.value_or("");
  if (!lookup.host_path) found.reason = lookup.reason;
  return found;
}

}  // namespace tarn::setup
