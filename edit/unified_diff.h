// The change that an edit makes to a control file as a unified diff, in the file's own bytes, for
// `patch` to apply: whole lines, three lines of context, hunks that come close merged.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "language/edit_engine/edit_engine.h"

namespace tarn {

/// The unified diff from `old_bytes` to the bytes that the splices (in file order, in the old
/// file's offsets) make of them; both files are called `name` in its header. Empty when the
/// splices change nothing.
std::string unified_diff(std::string_view name, std::string_view old_bytes,
                         std::span<const Splice> splices);

}  // namespace tarn
