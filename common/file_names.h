// The rules of DOS names that both programs use to build their file names from the command line.
#pragma once

#include <string>
#include <string_view>

namespace tarn {

/// The name with its extension replaced by `extension`, or with "." and `extension` appended when
/// it has none. The extension is what follows the last "." behind the last "\" or "/".
std::string with_extension(std::string_view name, std::string_view extension);

/// The characters of a base name that count, after its last folder separator.
inline constexpr std::size_t BASE_NAME_LIMIT = 63;

/// A base name from the command line with the part after its last "\" or "/" cut to
/// BASE_NAME_LIMIT characters; the folders before it are kept whole, since a host path is longer
/// than a DOS path ever was and cutting it would name another file. A character written in UTF-8
/// counts once and is never split; a part that is not UTF-8 throughout is cut by bytes.
std::string cut_base_name(std::string_view name);

}  // namespace tarn
