// The decompiler against the compile both ways, shared by the decompiler's fuzz targets.
#include "decompiler_property.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "common/parameter_file.h"
#include "decompile/decompiler.h"
#include "language/in_memory.h"

namespace tarn {
namespace {

// Decompiles a parameter file; returns whether its control file compiles back to it.
bool decompiles_exactly(std::span<const std::uint8_t> bytes) {
  ParameterFile file;
  if (load_parameter_file(bytes, bytes.size(), file)) return false;
  const Decompiled decompiled = decompile(file, "Bbs.Prm");
  // The decompiler writes file statements, never uses: no display file is looked for.
  const auto compiled = compile_in_memory(decompiled.control);
  const bool exact =
      compiled && std::equal(compiled->begin(), compiled->end(), bytes.begin(), bytes.end());
  // What the decompile mode asks of the control file, on the same compile.
  if (exact != (compiled && is_same_file(*compiled, file))) std::abort();
  // Whatever keeps the round trip from being exact is reported, and nothing else is.
  if (exact != decompiled.faults.empty()) std::abort();
  return exact;
}

}  // namespace

void expect_decompiler_round_trips(std::span<const std::uint8_t> bytes,
                                   const DisplayFiles* display_files) {
  decompiles_exactly(bytes);
  const auto compiled =
      compile_in_memory(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                        nullptr, display_files);
  if (compiled && !decompiles_exactly(*compiled)) std::abort();
}

}  // namespace tarn
