// Fuzz target: the decompiler, both ways, on inputs of any length. The input read as a parameter
// file is decompiled: the decompiler never crashes, and its control file compiles back to exactly
// the input whenever it reports nothing that it cannot write, and only then. The input read as a
// control file is compiled as TarnCtl compiles it, its display files looked for on the disk in
// folders read afresh for each input, and whatever it compiles to is decompiled: every parameter
// file that the compiler writes comes back byte for byte, with nothing reported.
#include <cstddef>
#include <cstdint>
#include <span>

#include "decompiler_property.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tarn::platform::RememberedFolders folders;  // as while a control file is compiled
  tarn::expect_decompiler_round_trips(std::span(data, size), nullptr);
  return 0;
}
