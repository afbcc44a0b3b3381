// Fuzz target: the setup chart on arbitrary parameter-file bytes, charted as from the disk, once
// for the console and once for a file or a printer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "chart/driver.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  chart_or_refuse(bytes, true);
  chart_or_refuse(bytes, false);
  return 0;
}
