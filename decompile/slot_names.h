// The names of the string slots as the layout gives them, for the lines that report a slot that
// no statement can fill as the parameter file has it.
#pragma once

#include "common/parameter_record.h"

namespace tarn {

/// The name of a string slot: "welcome_file", "spare_slots[2]".
const char* slot_name(StringSlot slot);

}  // namespace tarn
