// The statements that name the host's files and directories: the file statement (uses, file,
// path), and the show, log and extern statements.
#pragma once

#include <cstdint>

namespace tarn {

/// How the name reader treats a name.
enum class NameKind : std::uint8_t {
  display_file,           // stored without its extension
  existing_display_file,  // the same, and the name with the extension BBS must exist
  directory_path,         // stored as written; must end with a backslash when not empty
  user_file_name,         // stored with its extension replaced by BBS
};

/// The file statement: a kind word that selects a string slot, then the name to store in it.
/// `uses` is true when the statement word was "uses", which asks that display files exist.
void parse_file_statement(bool uses);

/// Reads the name at the reading position, upper-cased and ending at its first blank, checks it
/// for its kind, appends the text to be stored to the pool and returns its pool offset. Changes
/// the line in place: the rest of it is upper-cased and every blank in it becomes a NUL.
std::uint16_t store_file_name(NameKind kind);

/// The show statement: any word but one that begins with "area" names file areas after their
/// sub-directories.
void parse_show();

/// The log statement: the rest of the line, upper-cased, names the log file.
void parse_log();

/// The extern statement: a transfer protocol, then its command line, upper-cased.
void parse_extern();

}  // namespace tarn
