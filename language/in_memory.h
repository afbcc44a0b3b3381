// A control file held in memory compiled to the bytes of its parameter file, with no disk touched
// but for the display files that uses statements look for, and no word on any stream.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "language/findings.h"

namespace tarn {

class DisplayFiles;

/// The parameter file that `control` compiles to, its faults and warnings handed to `sink`;
/// nothing when it does not compile. Uses statements look for their display files in
/// `display_files`, or on the disk when there is none.
std::optional<std::vector<std::uint8_t>> compile_in_memory(
    std::string_view control, FindingSink* sink = nullptr,
    const DisplayFiles* display_files = nullptr);

}  // namespace tarn
