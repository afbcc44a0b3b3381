// What each kind of setting may be given in the setup: the lists to choose from, the attribute
// bits, the limits of what is typed, and the statement line that gives a setting its value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/settings.h"

namespace tarn::setup {

/// One value of a list: how the setup shows it, the words that give it after the statement's
/// own, and the code it stores. An empty `words` gives the default by taking the line out.
struct Choice {
  const char* shown;
  const char* words;
  std::int32_t code;
};

/// One message attribute: its name, the words that add it, its bit.
struct AttributeBit {
  const char* shown;
  const char* words;
  std::uint16_t bit;
};

/// How the setup edits a setting.
enum class FormKind : std::uint8_t {
  flag,        // a switch
  number,      // digits within a range
  choice,      // one of a list
  method,      // one of the methods, then its command
  bits,        // check boxes
  text,        // a text of the DOS character set
  file_name,   // a DOS name, checked against the disk
  not_edited,  // no statement sets it
};

FormKind form_kind(const Setting& setting);

/// The list of a setting chosen from a list (the rates, levels, date styles, kill modes, ports,
/// busy modes and methods); empty for the others.
std::span<const Choice> choices_of(const Setting& setting);

/// The attribute bits, in the order of their words.
std::span<const AttributeBit> attribute_bits();

/// The statement that the setting's line begins with: "baud", "define normal time",
/// "file welcome", "matrix assume".
std::string statement_start(const Setting& setting);

/// The whole statement that gives the setting `words` after its start.
std::string statement_line(const Setting& setting, std::string_view words);

/// The most characters that a typed text or name may have: its catalogue length, and what the
/// 126 characters of a line leave after the statement's words.
std::size_t longest_text(const Setting& setting);

/// The longest text of the method's command.
std::size_t longest_command(const Setting& setting, const Choice& method);

/// The smallest and largest number that can be typed: digits alone give no negative number.
std::int32_t smallest_typed(const Setting& setting);
std::int32_t largest_typed(const Setting& setting);

/// Whether a file name's setting is a folder, whose name must end with a backslash.
bool names_a_folder(const Setting& setting);

/// Whether a file name's setting is a display file, which the host looks for with `.BBS`.
bool names_a_display_file(const Setting& setting);

}  // namespace tarn::setup
