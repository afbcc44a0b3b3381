// What the setup asks of the language core: the control file opened with the values that the
// host will get, the plan of a list of edits, and their save. The program's loop calls these
// three and nothing else of the core.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "setup/model.h"
#include "setup/values.h"

namespace tarn::setup {

/// A control file as the setup opened it.
struct Board {
  std::string base;          // the base name given on the command line
  std::string control_file;  // the control file's name as it was opened (or is to be made)
  bool is_new = false;       // there was none: a save makes it, with a comment line first
  std::string bytes;         // its bytes as read, which a save checks are still those on the disk
  std::vector<SettingValue> values;  // every setting of the catalogue, in catalogue order
  std::vector<std::int64_t> lines;   // the line that last sets each setting, 0 for none
  std::string
      problem;  // in UTF-8: what stops the compile in memory (the values are then the defaults' and
                // those of the lines before), shown when the setup starts; "" for none
};

/// A board, or why the control file cannot be opened (status 1).
struct Opening {
  std::optional<Board> board;
  std::string error;  // "Bbs.Ctl: Permission denied"
};

/// The board of a control file's bytes, checked and compiled in memory.
Board board_of_bytes(const std::string& base, const std::string& control_file, std::string bytes,
                     bool is_new);

/// Opens the control file of the base name as a compile finds it, compiles it in memory and
/// checks it: the values that the host will get, each setting's warning from the check.
Opening open_board(const std::string& base);

/// What a save of the edits will change in the parameter file on the disk, as "key: OLD -> NEW"
/// lines in catalogue order, or the findings that refuse the edits; in UTF-8, the texts of the
/// control file shown as the characters they are. Where the check warns about a statement that
/// the edits write, its warnings, and the lines are what writing it all the same changes.
struct Plan {
  std::vector<std::string> lines;
  std::vector<std::string> refusals;
  std::vector<std::string> warnings;
};

Plan plan_edits(const Board& board, std::span<const Edit> edits);

/// What a save does.
enum class SaveSteps {
  control_and_parameter_file,  // save the control file, then compile it and replace Bbs.Prm
  control_file_only,           // --no-compile
  parameter_file_only,         // compile the saved control file again, after a failed write
};

/// How a save ended, and the board of the control file as saved once it is written: a compile
/// again compiles that, and the next save checks the disk against it.
struct Saved {
  SaveOutcome outcome;
  std::optional<Board> board;
};

/// Saves the edits: takes the control file's lock, checks that its bytes are still the board's
/// (or, for a new file, that there is still none), applies the edits in place (every other byte
/// kept), writes it atomically, then, when asked, compiles it and replaces the parameter file
/// atomically. A display file's line keeps its statement word: a uses line stays one, and is
/// refused, naming the file, when the file is not there. A statement that the check warns about
/// is refused, unless `write_warned`.
Saved save_edits(const Board& board, std::span<const Edit> edits, SaveSteps steps,
                 bool write_warned = false);

/// Where a display file of a name is looked for, as a uses statement looks for it.
FileLookup look_up_display_file(const std::string& name);

}  // namespace tarn::setup
