// The reserved stretches of the head, which a compile always writes as 0: a tool that shows
// settings notes those that are not, since no setting shows them.
#pragma once

#include <string>
#include <vector>

#include "common/parameter_file.h"
#include "common/settings.h"

namespace tarn {

/// The reserved stretches of the file's head that hold a byte other than 0, in file order.
std::vector<const ReservedRange*> spoilt_reserved_ranges(const ParameterFile& file);

/// What a note says of such a stretch: "the bytes 0x028 to 0x03B (reserved) are not all 0, as a
/// compile writes them".
std::string reserved_range_note(const ReservedRange& range);

}  // namespace tarn
