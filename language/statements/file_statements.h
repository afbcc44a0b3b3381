// The statements that name the host's files and directories: the file statement (uses, file,
// path), and the show, log and extern statements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/parameter_record.h"
#include "language/compilation.h"
#include "language/keywords.h"

namespace tarn {

/// The most characters that a name may have.
inline constexpr std::size_t NAME_LIMIT = 64;

/// The extension of display files and of the user file.
inline constexpr std::string_view DISPLAY_EXTENSION = "BBS";

/// How the name reader treats a name.
enum class NameKind : std::uint8_t {
  display_file,           // stored without its extension
  existing_display_file,  // the same, and the name with the extension BBS must exist
  directory_path,         // stored as written; must end with a backslash when not empty
  user_file_name,         // stored with its extension replaced by BBS
};

/// The text that a name, as the name reader has cut and upper-cased it, is stored as.
std::string text_stored_for(std::string_view name, NameKind kind);

/// What a file kind stores: the slot, and how its name is read. A display file is checked for
/// existence only when the statement word was "uses".
struct FileKind {
  StringSlot slot;
  NameKind name_kind;
};

/// The kind words of the file statement.
extern const KeywordTable<FileKind, 32> file_kinds;

/// Whether the slot holds the name of a display file (of a kind whose name kind is display_file).
bool names_display_file(StringSlot slot);

/// The transfer protocols of the extern statement, with the slot of each one's command.
extern const KeywordTable<StringSlot, 3> protocols;

/// The word after "show" that keeps file areas from being named after their sub-directories.
extern const KeywordTable<bool, 1> show_words;

/// The file statement: a kind word that selects a string slot, then the name to store in it.
/// `uses` is true when the statement word was "uses", which asks that display files exist.
void parse_file_statement(Compilation& c, bool uses);

/// The show statement: any word but one that begins with "area" names file areas after their
/// sub-directories.
void parse_show(Compilation& c);

/// The log statement: the rest of the line, upper-cased, names the log file.
void parse_log(Compilation& c);

/// The extern statement: a transfer protocol, then its command line, upper-cased.
void parse_extern(Compilation& c);

}  // namespace tarn
