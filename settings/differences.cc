// Settings compared by their values, the default file built as a compile writes it, and the bytes
// of two files compared where the settings agree.
#include "settings/differences.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <span>

namespace tarn {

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
    if (setting_value_json(setting, old_file) != setting_value_json(setting, new_file)) {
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

// The bytes of the file that were read: the head, then the pool from its offset 0.
std::uint8_t file_byte(const ParameterFile& file, std::size_t offset) {
  if (offset < HEAD_SIZE) return file.head_image[offset];
  return pool_bytes(file)[offset - HEAD_SIZE];
}

std::size_t bytes_read(const ParameterFile& file) { return HEAD_SIZE + pool_bytes(file).size(); }

}  // namespace

std::optional<ByteDifference> byte_difference(const ParameterFile& old_file,
                                              const ParameterFile& new_file) {
  ByteDifference difference{old_file.length, new_file.length, 0, 0};
  const std::size_t common = std::min(bytes_read(old_file), bytes_read(new_file));
  for (std::size_t offset = 0; offset < common; ++offset) {
    if (file_byte(old_file, offset) == file_byte(new_file, offset)) continue;
    if (difference.differing_bytes++ == 0) difference.first_offset = offset;
  }
  if (difference.differing_bytes == 0 && old_file.length == new_file.length) return std::nullopt;
  return difference;
}

}  // namespace tarn
