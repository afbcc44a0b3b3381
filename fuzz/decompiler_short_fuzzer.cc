// Fuzz target: the decompiler both ways, as the decompiler's long target holds it, on short inputs
// (fuzz.sh gives it up to 4 KiB) and fast: the display files that a control file's uses
// statements name are the example's, held in memory, so that nothing is read from the disk.
#include <cstddef>
#include <cstdint>
#include <span>

#include "decompiler_property.h"
#include "example_display_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tarn::ExampleDisplayFiles display_files;
  tarn::expect_decompiler_round_trips(std::span(data, size), &display_files);
  return 0;
}
