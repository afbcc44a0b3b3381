// Fuzz target: the values of every setting of arbitrary parameter-file bytes, in words and as
// JSON, which must be valid UTF-8 whatever the bytes; each file the same as itself, and its
// reserved stretches noted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <span>

#include "common/setting_value.h"
#include "settings/differences.h"
#include "settings/reserved_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarn::ParameterFile file;
  if (tarn::load_parameter_file(std::span(data, size), size, file)) return 0;
  tarn::Json settings = tarn::Json::object();
  for (const tarn::Setting& setting : tarn::settings_catalogue()) {
    if (tarn::setting_value_text(setting, file).empty()) std::abort();
    settings[setting.key] = tarn::setting_value_json(setting, file);
  }
  // The modes dump their JSON so; it throws on a string that is not UTF-8.
  if (settings.dump(2).empty()) std::abort();
  if (!tarn::differing_settings(file, file).empty()) std::abort();
  if (tarn::byte_difference(file, file)) std::abort();
  for (const tarn::ReservedRange* range : tarn::spoilt_reserved_ranges(file)) {
    if (tarn::reserved_range_note(*range).empty()) std::abort();
  }
  return 0;
}
