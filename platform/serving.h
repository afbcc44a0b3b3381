// What a program that serves an editor over its standard streams asks of the host: the bytes of
// standard input and output unchanged (no line ends made), the current folder, and a log file
// that it appends to.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarn::platform {

/// Reads up to `buffer.size()` bytes of standard input as they come, in binary; returns the number
/// read (0 at the end) or -1 with `error` set.
long read_standard_input(std::span<std::uint8_t> buffer, int& error);

/// Writes the bytes to standard output exactly as they are, at once; returns 0 or the error code.
int write_standard_output(std::string_view bytes);

/// Makes a write to an output whose reader is gone fail with its error code (EPIPE) instead of
/// ending the program, so that the server can say why it ends.
void fail_writes_to_closed_output();

/// The current folder as a host path, or nothing when it cannot be had.
std::optional<std::string> current_folder();

/// Makes the folder of that host path the current one; returns 0 or the error code.
int change_folder(const std::string& host_folder);

/// Appends the bytes to the file of that host path, which is made when it does not exist; returns
/// 0 or the error code. It never waits: a FIFO without a reader fails at once.
int append_to_file(const std::string& host_path, std::string_view bytes);

/// Whether the file of that host path can be appended to at once and is an ordinary file (made
/// when it does not exist): 0, NOT_AN_ORDINARY_FILE for a device, FIFO or socket, or the error
/// code.
int check_appendable_file(const std::string& host_path);

}  // namespace tarn::platform
