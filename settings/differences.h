// Two parameter files compared setting by setting, not byte by byte, and the file that a
// compilation starts with, against which a file's changed settings are found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/parameter_file.h"
#include "common/setting_value.h"
#include "common/settings.h"

namespace tarn {

/// The parameter file that a compile of an empty control file writes, as read back: the defaults.
ParameterFile default_parameter_file();

/// The settings whose values differ between the two files, in the catalogue's order. Values are
/// compared as they are shown, so that two codes the host reads alike (a flag of 1 and one of 2)
/// are the same setting.
std::vector<const Setting*> differing_settings(const ParameterFile& old_file,
                                               const ParameterFile& new_file);

/// A change as a line shows it, its texts in their DOS bytes: "baud: 2400 -> 9600".
std::string setting_change_text(const Setting& setting, const ParameterFile& old_file,
                                const ParameterFile& new_file);

/// A change as JSON: {"key": "baud", "old": 2400, "new": 9600}.
Json setting_change_json(const Setting& setting, const ParameterFile& old_file,
                         const ParameterFile& new_file);

/// How the bytes of two files differ where no setting does.
struct ByteDifference {
  std::uint64_t old_length;
  std::uint64_t new_length;
  std::size_t differing_bytes;  // of those that both files hold and that were read
  std::size_t first_offset;     // the file offset of the first, when there is one
};

/// How the bytes that were read of the two files differ, and their lengths; nothing when they are
/// the same.
std::optional<ByteDifference> byte_difference(const ParameterFile& old_file,
                                              const ParameterFile& new_file);

}  // namespace tarn
