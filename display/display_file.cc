// The look-up of a display file as a uses statement makes it, and its bounded reading, both
// through the host layer.
#include "display/display_file.h"

#include <utility>

#include "common/file_names.h"
#include "platform/platform.h"

namespace tarn::display {

namespace {

// The extension that the host gives every display file.
constexpr const char* DISPLAY_EXTENSION = "BBS";

// The DOS name looked for: capitals a to z, as the control file's reader makes them, and .BBS.
std::string dos_name_of(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return with_extension(upper, DISPLAY_EXTENSION);
}

}  // namespace

DisplayLookup look_up_display_file(const std::string& stored_name) {
  DisplayLookup lookup;
  lookup.dos_name = dos_name_of(stored_name);
  lookup.host_path = platform::host_path(lookup.dos_name, platform::NameCharacters::dos);
  if (!lookup.host_path) {
    const char drive = lookup.dos_name.empty() ? '?' : lookup.dos_name[0];
    lookup.reason = std::string("no folder stands for the drive ") + drive + ": (TARN_DRIVE_" +
                    drive + " is not set), so nothing on it is found";
    return lookup;
  }
  lookup.found =
      platform::ordinary_file_size(lookup.dos_name, platform::NameCharacters::dos).has_value();
  if (!lookup.found) lookup.reason = "no ordinary file of that name is there";
  return lookup;
}

DisplayRead read_display_file(const std::string& host_path, std::size_t limit) {
  platform::FileStart start;
  const int error = platform::read_file_start(host_path, limit, start);
  if (error != 0) return {std::nullopt, platform::error_description(error)};
  DisplayBytes file;
  file.bytes = std::move(start.bytes);
  file.size = start.state.size;
  file.modified = start.state.modified;
  file.cut = start.state.size > limit;
  return {std::move(file), ""};
}

ScreenText screen_text_of(const DisplayBytes& file) {
  if (file.cut) return ScreenText{file.bytes, std::nullopt, ""};
  return split_sauce(file.bytes);
}

std::optional<DisplayState> display_file_state(const std::string& host_path) {
  const auto state = platform::ordinary_file_state(host_path);
  if (!state) return std::nullopt;
  return DisplayState{state->size, state->modified};
}

}  // namespace tarn::display
