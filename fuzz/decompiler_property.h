// What the decompiler's fuzz targets hold it to, on any bytes: read as a parameter file, the input
// comes back exactly when nothing is reported; read as a control file, whatever it compiles to
// comes back byte for byte.
#pragma once

#include <cstdint>
#include <span>

#include "language/compilation.h"

namespace tarn {

/// Aborts unless the bytes read as a parameter file are decompiled to a control file that compiles
/// back to exactly them whenever the decompiler reports nothing that it cannot write, and only
/// then; and unless whatever the bytes read as a control file compile to is decompiled to a
/// control file that compiles back to it exactly, with nothing reported. Uses statements look for
/// their display files in `display_files` (none: on the disk).
void expect_decompiler_round_trips(std::span<const std::uint8_t> bytes,
                                   const DisplayFiles* display_files);

}  // namespace tarn
