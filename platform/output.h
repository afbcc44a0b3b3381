// The programs' output streams: formatted with the printf family, DOS texts shown as the stream
// can show them, and the bytes handed to the host in one place.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace tarn::platform {

/// The two streams the programs write to.
enum class Stream { output, error };

/// Whether the stream shows the bytes 128 to 255 of a DOS text as the DOS characters they are: a
/// terminal whose locale (LC_ALL, LC_CTYPE, LANG) has UTF-8 as its character set.
bool shows_dos_characters(Stream stream);

/// A text from a control file or a parameter file as the stream is to receive it: in UTF-8 where
/// the stream shows DOS characters, otherwise its bytes as they are.
std::string shown_dos_text(Stream stream, std::string_view text);

/// Writes the bytes to the stream as they are; returns 0 or the error code of a failed write.
int write_to_stream(Stream stream, std::string_view bytes);

/// The same with the arguments as a va_list.
int print_to_v(Stream stream, const char* format, std::va_list arguments);

/// Formats like printf and writes the result to the error stream; returns 0 or the error code.
[[gnu::format(printf, 1, 2)]] int print_error(const char* format, ...);

/// Writes out what the stream still holds; returns 0 or the error code of a failed write.
int flush_stream(Stream stream);

}  // namespace tarn::platform
