// The names of the head's fields as the reference gives them, for the lines that report a field
// that no statement can set to the value it holds.
#pragma once

#include <cstddef>

#include "common/parameter_record.h"

namespace tarn {

/// The name of a string slot: "welcome_file", "spare_slots[2]".
const char* slot_name(StringSlot slot);

}  // namespace tarn
