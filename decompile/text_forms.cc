// The way back from a stored text to what a statement's line must hold, form by form. Names are
// tried against the name reader's own rule, so that the two cannot disagree.
#include "decompile/text_forms.h"

#include <array>
#include <optional>

#include "language/char_class.h"
#include "language/statements/file_statements.h"

namespace tarn {
namespace {

constexpr char too_long_for_a_name[] = "longer than a name of 64 characters gives";

// Why no line can hold the text as it stands, or nullptr: the reader ends a line at a control
// character and makes a TAB a blank, and every statement passes over the blanks before its text.
const char* why_not_on_a_line(std::string_view stored) {
  for (const char ch : stored) {
    if (ch == '\t') return "a TAB, which a line holds only as a blank";
    if (static_cast<unsigned char>(ch) < 32) return "a control character, which ends a line";
  }
  if (!stored.empty() && is_white(stored.front())) {
    return "it begins with white space, which its statement passes over";
  }
  return nullptr;
}

// The dot and the extension of display files, ".BBS"; built by appending, where "." + a string
// draws a false warning from GCC 12 at -O3.
std::string dotted_extension() {
  std::string extension(1, '.');
  extension += DISPLAY_EXTENSION;
  return extension;
}

bool has_lower_case(std::string_view text) {
  for (const char ch : text) {
    if (ch >= 'a' && ch <= 'z') return true;
  }
  return false;
}

// Why a name reader cannot have read the text as a name, or nullptr.
const char* why_not_a_name(std::string_view stored) {
  if (has_lower_case(stored)) return "a lower-case letter, which a name is read without";
  if (stored.find(' ') != std::string_view::npos) return "a blank, at which a name ends";
  return nullptr;
}

// The first of the names that the name reader stores as `stored`, or nothing.
template <std::size_t N>
std::optional<std::string> first_name_storing(const std::array<std::string, N>& names,
                                              std::string_view stored, NameKind kind) {
  for (const std::string& name : names) {
    if (name.size() <= NAME_LIMIT && text_stored_for(name, kind) == stored) return name;
  }
  return std::nullopt;
}

// A display file is stored without its extension: the text itself when it has none, the text with
// the extension BBS when it has one that would otherwise be cut off, or just a dot when that is
// too long.
TextArgument display_name_argument(std::string_view stored) {
  const std::string text(stored);
  const std::array<std::string, 3> names{text, text + dotted_extension(), text + "."};
  if (auto name = first_name_storing(names, stored, NameKind::display_file)) return {*name};
  return {"", too_long_for_a_name};
}

TextArgument folder_argument(std::string_view stored) {
  if (!stored.empty() && stored.back() != '\\') {
    return {"", "a folder that does not end with a backslash"};
  }
  if (stored.size() > NAME_LIMIT) return {"", too_long_for_a_name};
  return {std::string(stored)};
}

// The user file always gets the extension BBS: the text itself, or without its extension, or that
// with a bare dot when it has another one of its own.
TextArgument user_file_argument(std::string_view stored) {
  const std::string extension = dotted_extension();
  if (!stored.ends_with(extension)) return {"", "a user file name that does not end in .BBS"};
  const std::string bare(stored.substr(0, stored.size() - extension.size()));
  const std::array<std::string, 3> names{std::string(stored), bare, bare + "."};
  if (auto name = first_name_storing(names, stored, NameKind::user_file_name)) return {*name};
  return {"", too_long_for_a_name};
}

}  // namespace

TextArgument argument_for(TextForm form, std::string_view stored) {
  if (const char* why = why_not_on_a_line(stored)) return {"", why};
  switch (form) {
    case TextForm::as_written:
      return {std::string(stored)};
    case TextForm::upper_cased:
      if (has_lower_case(stored))
        return {"", "a lower-case letter, which its statement upper-cases"};
      return {std::string(stored)};
    case TextForm::display_name:
    case TextForm::folder_name:
    case TextForm::user_file_name:
      break;
  }
  if (const char* why = why_not_a_name(stored)) return {"", why};
  if (form == TextForm::display_name) return display_name_argument(stored);
  if (form == TextForm::folder_name) return folder_argument(stored);
  return user_file_argument(stored);
}

}  // namespace tarn
