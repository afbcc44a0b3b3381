// Settings compared by their values, the default file built as a compile writes it, and the bytes
// of two files compared where the settings agree.
#include "settings/differences.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <span>

namespace tarn {

// Compares two parameter files by the values of their settings and, separately, by their stored
// bytes. The default file is made by encoding the default record into a head with two zero bytes
// after it and loading that from memory, so it can be compared like a file that was read.
// differing_settings returns pointers to catalogue rows, and the two change functions word one
// such row. byte_difference looks at head and pool directly and so finds what equal values hide.
ParameterFile default_parameter_file() {
  std::array<std::uint8_t, HEAD_SIZE + 2> bytes{};
  encode_head(default_parameter_record(),
              std::span<std::uint8_t, HEAD_SIZE>(bytes.data(), HEAD_SIZE));
  ParameterFile file;
  load_parameter_file(bytes, bytes.size(), file);
  return file;
}

std::vector<const Setting*> differing_settings(const ParameterFile& old_file,
                                               const ParameterFile& new_file) {
  std::vector<const Setting*> differing;
  for (const Setting& setting : settings_catalogue()) {
    if (!same_setting_value(setting, read_setting_value(setting, old_file),
                            read_setting_value(setting, new_file))) {
      differing.push_back(&setting);
    }
  }
  return differing;
}

std::string setting_change_text(const Setting& setting, const ParameterFile& old_file,
                                const ParameterFile& new_file) {
  return std::string(setting.key) + ": " + setting_value_text(setting, old_file) + " -> " +
         setting_value_text(setting, new_file);
}

Json setting_change_json(const Setting& setting, const ParameterFile& old_file,
                         const ParameterFile& new_file) {
  Json change;
  change["key"] = setting.key;
  change["old"] = setting_value_json(setting, old_file);
  change["new"] = setting_value_json(setting, new_file);
  return change;
}

namespace {

// Counts the bytes that differ where both stretches hold one, the first at file offset `base` on.
void count_differences(std::span<const std::uint8_t> old_bytes,
                       std::span<const std::uint8_t> new_bytes, std::size_t base,
                       ByteDifference& difference) {
  // Bytes past the shorter stretch are not counted: with 5 and 8 bytes, the last 3 show only in
  // the file lengths.
  const std::size_t common = std::min(old_bytes.size(), new_bytes.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (old_bytes[i] == new_bytes[i]) continue;
    // The count before the increment is 0 only at the first difference of both calls together. If
    // the head differs at 0x10, a later pool difference leaves first_offset at 0x10.
    if (difference.differing_bytes++ == 0) difference.first_offset = base + i;
  }
}

std::span<const std::uint8_t> head_of(const ParameterFile& file) {
  return std::span(file.head_image).first(HEAD_SIZE);
}

}  // namespace

std::optional<ByteDifference> byte_difference(const ParameterFile& old_file,
                                              const ParameterFile& new_file) {
  ByteDifference difference{old_file.length, new_file.length, 0, 0};
  count_differences(head_of(old_file), head_of(new_file), 0, difference);
  count_differences(pool_bytes(old_file), pool_bytes(new_file), HEAD_SIZE, difference);
  // Files that differ only in length are still reported, with 0 differing bytes. first_offset is
  // then 0 too and names no place.
  if (difference.differing_bytes == 0 && old_file.length == new_file.length) return std::nullopt;
  return difference;
}

}  // namespace tarn
