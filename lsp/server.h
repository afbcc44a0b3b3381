// TarnCtl's language-server mode: the protocol spoken on standard input and output with an
// editor, the check's findings as its diagnostics.
#pragma once

#include <optional>
#include <string>

namespace tarn {

/// Serves one editor on standard input and output until it sends exit or closes the input;
/// appends what it does to `log_file` when one is given, which must be an ordinary file that can
/// be opened at once (or is refused with `usage_status`). Returns the exit status: 0 after
/// shutdown and exit, 1 otherwise.
int run_language_server(const std::optional<std::string>& log_file, int usage_status);

}  // namespace tarn
