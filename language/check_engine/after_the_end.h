// What follows the Ctrl-Z that ends a control file, which the host never reads: the check looks
// there for the first line that would have been a statement.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "language/text_reader.h"

namespace tarn::check_engine {

/// Whether a text, read as a line of its own, would be a statement: neither blank nor a comment.
/// With no comment character (0) yet, any punctuation begins a comment.
bool reads_as_statement(std::string_view text, char comment_char);

/// The first line after the Ctrl-Z that would be a statement, at most one piece of it and without
/// its trailing blanks: read from the bytes that the reader took past the Ctrl-Z, then from the
/// rest of the file. What pads a file after its Ctrl-Z (more Ctrl-Z, NUL bytes, blanks, line ends)
/// and comment lines are passed over. Nothing when no such line follows.
std::optional<std::string> statement_after_the_end(std::span<const std::uint8_t> after_ctrl_z,
                                                   ByteSource& rest_of_file, char comment_char);

}  // namespace tarn::check_engine
