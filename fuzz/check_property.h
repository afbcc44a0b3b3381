// What the check's fuzz targets hold the check to, on any control-file bytes: it agrees with the
// compile, and reads the file whole and one byte at a time to the same report.
#pragma once

#include <cstdint>
#include <span>

#include "language/compilation.h"

namespace tarn {

/// Aborts unless the compile of `bytes` fails exactly when the check reports an error, the
/// check's first error then carrying the compile's message and detail on the physical line that
/// holds the compile's line, and unless the check of the bytes one at a time reports the same.
/// Uses statements look for their display files in `display_files` (none: on the disk).
void expect_check_agrees_with_compile(std::span<const std::uint8_t> bytes,
                                      const DisplayFiles* display_files);

}  // namespace tarn
