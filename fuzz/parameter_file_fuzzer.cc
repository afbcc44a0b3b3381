// Fuzz target: the setup chart on arbitrary parameter-file bytes, charted as from the disk, once
// for the console and once for a file or a printer; and every setting's value in words and as
// JSON, which must be valid UTF-8 whatever the bytes, with the file the same as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <span>

#include "chart/driver.h"
#include "settings/differences.h"
#include "settings/reserved_bytes.h"
#include "settings/setting_value.h"

namespace {

void chart_or_refuse(std::span<const std::uint8_t> bytes, bool console) {
  tarn::Chart chart;
  chart.console_answer = console;
  try {
    tarn::chart_from_bytes(chart, bytes, "Bbs.Prm");
  } catch (const tarn::ProgramExit& stop) {
    if (stop.status != 1) std::abort();  // every refusal ends with status 1
  }
}

// Every value shown; the JSON is dumped as the modes dump it, which throws on bytes that are not
// UTF-8.
void list_settings(std::span<const std::uint8_t> bytes) {
  tarn::ParameterFile file;
  if (tarn::load_parameter_file(bytes, bytes.size(), file)) return;
  tarn::Json settings = tarn::Json::object();
  for (const tarn::Setting& setting : tarn::settings_catalogue()) {
    if (tarn::setting_value_text(setting, file).empty()) std::abort();
    settings[setting.key] = tarn::setting_value_json(setting, file);
  }
  if (settings.dump(2).empty()) std::abort();
  if (!tarn::differing_settings(file, file).empty()) std::abort();
  if (tarn::byte_difference(file, file)) std::abort();
  for (const tarn::ReservedRange* range : tarn::spoilt_reserved_ranges(file)) {
    if (tarn::reserved_range_note(*range).empty()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  chart_or_refuse(bytes, true);
  chart_or_refuse(bytes, false);
  list_settings(bytes);
  return 0;
}
