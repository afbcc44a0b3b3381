// The look-up of a display file on the disk, as a uses statement makes it: the name without its
// extension, with .BBS, through the host layer's mapping of DOS names.
#include <cctype>

#include "platform/platform.h"
#include "setup/board.h"

namespace tarn::setup {

FileLookup look_up_display_file(const std::string& name) {
  std::string wanted = name;
  const std::size_t folder = wanted.find_last_of("\\/");
  const std::size_t dot = wanted.rfind('.');
  if (dot != std::string::npos && (folder == std::string::npos || dot > folder)) {
    wanted.erase(dot);
  }
  for (char& c : wanted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  wanted += ".BBS";
  FileLookup lookup;
  const std::optional<std::string> path =
      platform::host_path(wanted, platform::NameCharacters::dos);
  if (!path) {
    const char drive = wanted[0];
    lookup.reason = std::string("no folder stands for the drive ") + drive + ": (TARN_DRIVE_" +
                    drive + " is not set), so nothing on it is found";
    return lookup;
  }
  lookup.host_path = *path;
  lookup.found = platform::ordinary_file_size(wanted, platform::NameCharacters::dos).has_value();
  return lookup;
}

}  // namespace tarn::setup
