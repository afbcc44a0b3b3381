// How the statements that store texts change what is written on the line, and the way back: the
// text to write after a statement's words so that it stores a given text exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarn {

/// The ways in which statements turn the rest of their line into the text they store.
enum class TextForm : std::uint8_t {
  as_written,      // sysop, modem init, outside, zero: from the first non-blank to the line's end
  upper_cased,     // log, extern: the same, a to z upper-cased
  display_name,    // a display file: upper-cased, to the first blank, without its extension
  folder_name,     // a folder: upper-cased, to the first blank, ending with a backslash
  user_file_name,  // the user file: upper-cased, to the first blank, with the extension BBS
};

/// What to write after a statement's words so that it stores a text: `text`, or why no line can
/// make the statement store it (`why` is then set).
struct TextArgument {
  std::string text;
  const char* why = nullptr;
};

/// The argument with which a statement of the given form stores exactly `stored`.
TextArgument argument_for(TextForm form, std::string_view stored);

}  // namespace tarn
