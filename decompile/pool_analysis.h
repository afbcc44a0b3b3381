// The string pool of a parameter file read back as the statements that filled it: its texts in
// order, the slot that holds each, the statement that stored each text that no slot holds any more
// before a later line replaced it, and what no statement accounts for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/parameter_file.h"

namespace tarn {

/// What a stretch of the pool is.
enum class PoolPartKind {
  held,         // a text that its slot holds, stored by `line`
  replaced,     // a text that no slot holds, stored by `line` for `slot` before a later line
  unwritable,   // a text that `slot` holds, but no line stores there as it is: `why`
  unaccounted,  // bytes that no text of a statement accounts for: `why`
};

/// One text of the pool, or a stretch of bytes; pool offsets `first` to `last`, both included.
struct PoolPart {
  PoolPartKind kind;
  std::size_t first = 0;
  std::size_t last = 0;
  StringSlot slot = StringSlot::spare_slot;
  std::string_view text;  // held, replaced, unwritable: the text, without its NUL
  std::string line;       // held, replaced
  std::string why;        // unwritable, unaccounted
};

/// A slot whose value is no text that a statement stores there.
struct SlotFault {
  StringSlot slot;
  std::string why;
};

struct PoolAnalysis {
  std::vector<PoolPart> parts;  // in the order of the pool
  std::vector<SlotFault> slot_faults;
};

/// Reads the pool of a loaded file as the statements that filled it. The texts in the parts point
/// into the file's pool.
PoolAnalysis analyse_pool(const ParameterFile& file);

}  // namespace tarn
