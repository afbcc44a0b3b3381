// The edit of a control file in place: statements set and settings unset, each by the fewest bytes
// that say it, every other byte kept as it was; an edit that would change any other setting, or
// bring in an error, is refused, and so is a statement that the check warns about, unless asked. No
// disk is touched but for the display files of uses statements, which a caller may look for itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "language/check_engine/check_engine.h"
#include "language/findings.h"

namespace tarn {

enum class EditKind : std::uint8_t {
  set,    // a statement of the control language that sets one setting (trace: two)
  unset,  // a key of the catalogue, or KEY.WORD for one attribute bit (matrix_ask.crash)
};

struct Edit {
  EditKind kind = EditKind::set;
  std::string text;
};

/// The character set in which the texts of the edits are written.
enum class StatementCharacters : std::uint8_t {
  utf8,  // the locale's UTF-8, as a terminal or an editor gives it
  dos,   // the PC's character set (code page 437), byte for byte
  // Each text by its bytes, as a command line in a locale that is not UTF-8 gives them (a script
  // run by cron, whose texts may come from anywhere): one that is valid UTF-8 as a whole and holds
  // a byte above 127 as UTF-8, any other as the PC's character set; each such text with a note.
  utf8_where_valid,
};

/// The character set that a text of an edit is read in: `utf8` or `dos`, by the rule given.
StatementCharacters statement_characters(std::string_view text, StatementCharacters rule);

struct EditOptions {
  StatementCharacters characters = StatementCharacters::utf8;
  DosTextForm texts = DosTextForm::bytes;       // how findings show the texts of the control file
  const DisplayFiles* display_files = nullptr;  // where uses statements look; none: the disk
  bool write_warned = false;  // a statement that the check warns about is written all the same
};

/// The bytes from `begin` to `end` of the old file, replaced by `text`.
struct Splice {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::string text;
};

/// A setting whose value the edit changed.
struct SettingChange {
  std::string name;       // its key, or KEY.WORD
  std::int64_t line = 0;  // the line of the new file that now gives it; of a removal, the old one's
  std::string
      before;  // its value's words, DOS bytes: "2400", "on", "priv, crash", "0 (the default)"
  std::string after;
};

/// What an edit of a control file gives.
struct EditOutcome {
  std::optional<std::string> bytes;  // the control file as edited; nothing when refused
  std::vector<Splice> splices;       // what replaced what, in the old file's offsets, in file order
  std::vector<SettingChange> changes;
  // The errors that refuse the edit; warnings about the lines it writes; notes: earlier lines that
  // the edited one wins over, settings that already say it, errors that were in the file before.
  std::vector<Finding> findings;
  // The check's warnings about the statements set, each as the check words it: those that refused
  // the edit, or that it was written with all the same.
  std::vector<Finding> warned;
};

/// Edits the control file `control`: each edit in turn, all of them or none. A set replaces, in
/// the statement whose value wins today, only the value's word and the statement's words where
/// they differ, or adds its statement after the last line of the same statement word, else after
/// the last line of the setting's topic (before the end of the file and its Ctrl-Z when the topic
/// has none); words of the language are written in the file's case. An unset removes every line
/// that sets the setting (that adds the bit). The new bytes are checked and compiled in memory: the
/// edit is refused when they hold an error that the old ones did not, or give any setting besides
/// those of the edit a value other than before. A statement that the check warns about, read alone
/// where it would stand (a number cut short, a word not read, a minus sign), refuses the edit with
/// the warning unless `options.write_warned`. Settings that already say what is asked change
/// nothing.
EditOutcome edit_control_file(std::string_view control, std::span<const Edit> edits,
                              const EditOptions& options = {});

}  // namespace tarn
