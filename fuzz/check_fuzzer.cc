// Fuzz target: the check against the compile on arbitrary control-file bytes of any length, run as
// TarnCtl runs them: the display files that uses statements name are looked for on the disk, in
// folders read afresh for each input. The compile fails exactly when the check reports an error,
// and then the check's first error carries the compile's message and detail, on the physical line
// that holds the compile's line. The check reads the file whole and one byte at a time, to the
// same report.
#include <cstddef>
#include <cstdint>
#include <span>

#include "check_property.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tarn::platform::RememberedFolders folders;
  tarn::expect_check_agrees_with_compile(std::span(data, size), nullptr);
  return 0;
}
