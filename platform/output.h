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

/// The character set in which the modes beyond the plain compile and chart write a stream, on a
/// terminal or not, since editors and scripts read them through pipes.
enum class CharacterSet {
  utf8,   // DOS texts as their characters, host paths as they are
  ascii,  // every byte above 127 as \xNN, and a backslash before an "x" as \x5C
};

/// The character set of the stream: UTF-8 when the locale (the first of LC_ALL, LC_CTYPE and LANG
/// that is set) has it. On Windows a console is always UTF-8, since the text is written to it as
/// the characters it holds; elsewhere the same variables decide, and without them the system's
/// code page.
CharacterSet stream_character_set(Stream stream);

/// A DOS text in the character set: in UTF-8 its code page 437 characters, in ASCII escaped.
std::string dos_text_in(CharacterSet set, std::string_view text);

/// A host path in the character set: in UTF-8 as it is, a byte that does not form UTF-8 as its
/// code page 437 character; in ASCII escaped. JSON takes the UTF-8 form.
std::string host_path_in(CharacterSet set, std::string_view path);

/// Writes the bytes to the stream as they are; returns 0 or the error code of a failed write.
int write_to_stream(Stream stream, std::string_view bytes);

/// Writes the bytes to the stream exactly as they are, with no line ends made on Windows either:
/// the bytes of a file, such as a diff of it that `patch` is to apply. Returns 0 or the error code.
int write_as_they_are(Stream stream, std::string_view bytes);

/// The same with the arguments as a va_list.
int print_to_v(Stream stream, const char* format, std::va_list arguments);

/// Formats like printf and writes the result to the error stream; returns 0 or the error code.
[[gnu::format(printf, 1, 2)]] int print_error(const char* format, ...);

/// Writes out what the stream still holds; returns 0 or the error code of a failed write.
int flush_stream(Stream stream);

}  // namespace tarn::platform
