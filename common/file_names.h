// The extension rule of DOS names that both programs use to build their file names.
#pragma once

#include <string>
#include <string_view>

namespace tarn {

/// The name with its extension replaced by `extension`, or with "." and `extension` appended when
/// it has none. The extension is what follows the last "." behind the last "\" or "/".
std::string with_extension(std::string_view name, std::string_view extension);

/// The first `limit` bytes of a command-line argument.
std::string cut_to(std::string_view text, std::size_t limit);

}  // namespace tarn
