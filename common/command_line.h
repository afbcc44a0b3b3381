// The two requests that both programs answer before their run: a short usage and their version.
#pragma once

namespace tarn {

enum class CommandRequest { run, help, version };

/// `help` or `version` when "--help" or "--version" is the only argument; `run` otherwise, so that
/// any other argument is a base name.
CommandRequest command_request(int argc, char** argv);

/// Writes the answer to a request on standard output and flushes it; returns 0, or the error code
/// of the failed write.
int write_answer(const char* text);

}  // namespace tarn
