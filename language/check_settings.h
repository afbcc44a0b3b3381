// The settings of a parameter file as the check names them: one entry of the reference each, with
// the bytes of the head and the text that hold it, so that a statement's effect can be told
// apart from the others'.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/parameter_record.h"

namespace tarn {

/// One setting.
struct Setting {
  std::string name;                // as the sysop writes it: "baud", "define Normal time"
  std::vector<std::size_t> bytes;  // the head bytes that hold it (a text's: its slot)
  std::optional<StringSlot> slot;  // the text that belongs to it
  bool is_flag = false;            // a flag, which every statement sets to the same value
  bool is_name = false;            // its text is the name of a file or folder
  const char* switched_on = "";    // a flag's description: what its statement switches on
};

/// Every setting of a parameter file, its access classes being those that a compilation starts
/// with. The message attributes, which accumulate over several statements, are none.
std::vector<Setting> every_setting();

/// For each byte of the head, the index of the setting that it belongs to, or -1.
std::array<int, HEAD_SIZE> setting_of_each_byte(const std::vector<Setting>& settings);

}  // namespace tarn
