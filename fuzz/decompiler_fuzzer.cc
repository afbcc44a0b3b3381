// Fuzz target: the decompiler, both ways. The input read as a parameter file is decompiled: the
// decompiler never crashes, and its control file compiles back to exactly the input whenever it
// reports nothing that it cannot write, and only then. The input read as a control file is
// compiled, and whatever it compiles to is decompiled: every parameter file that the compiler
// writes comes back byte for byte, with nothing reported.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "common/parameter_file.h"
#include "decompile/decompiler.h"
#include "language/in_memory.h"
#include "platform/platform.h"

namespace {

// Decompiles a parameter file; returns whether its control file compiles back to it.
bool decompiles_exactly(std::span<const std::uint8_t> bytes) {
  tarn::ParameterFile file;
  if (tarn::load_parameter_file(bytes, bytes.size(), file)) return false;
  const tarn::Decompiled decompiled = tarn::decompile(file, "Bbs.Prm");
  const auto compiled = tarn::compile_in_memory(decompiled.control);
  const bool exact =
      compiled && std::equal(compiled->begin(), compiled->end(), bytes.begin(), bytes.end());
  if (exact != tarn::compiles_back(decompiled.control, file)) std::abort();
  // Whatever keeps the round trip from being exact is reported, and nothing else is.
  if (exact != decompiled.faults.empty()) std::abort();
  return exact;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  decompiles_exactly(bytes);
  const tarn::platform::RememberedFolders folders;  // as while a control file is compiled
  const auto compiled =
      tarn::compile_in_memory(std::string_view(reinterpret_cast<const char*>(data), size));
  if (compiled && !decompiles_exactly(*compiled)) std::abort();
  return 0;
}
