// The setup's board on the language core: the control file checked and compiled in memory for the
// values that the host will get, the plan of a list of edits against the parameter file on the
// disk, and their save as an edit in place under the control file's lock, then the compile.
#include "setup/board.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/file_names.h"
#include "common/parameter_file_disk.h"
#include "language/check_engine/check_engine.h"
#include "language/control_file.h"
#include "language/edit_engine/edit_engine.h"
#include "language/in_memory.h"
#include "platform/code_page.h"
#include "platform/output.h"
#include "platform/platform.h"
#include "settings/differences.h"

namespace tarn::setup {
namespace {

// How long a save waits for another edit's lock before it gives up.
constexpr int LOCK_WAIT_MILLISECONDS = 3000;

// The whole control file, or the error of a read.
int read_whole(platform::InputFile file, std::string& bytes) {
  std::vector<std::uint8_t> block(65536);
  for (;;) {
    int error = 0;
    const long count = platform::read_block(file, block, error);
    if (count < 0) return error;
    if (count == 0) return 0;
    bytes.append(reinterpret_cast<const char*>(block.data()), static_cast<std::size_t>(count));
  }
}

// Reads the control file again, as a save checks it: 0, or the error.
int read_again(const std::string& name, std::string& bytes) {
  platform::InputFile file;
  if (const int error = platform::open_for_reading(name, file)) return error;
  const int error = read_whole(file, bytes);
  platform::close_file(file);
  return error;
}

// The check of a control file held in memory, and the parameter file its statements give.
struct Checked {
  CheckResult result;
  KeptFindings findings;
  ParameterFile file;
};

void check_in_memory(const std::string& bytes, Checked& checked) {
  MemorySource source(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  CheckOptions options;
  options.texts = DosTextForm::utf8;
  check_control_source(source, options, checked.findings, checked.result);
  if (checked.result.parameter_file) {
    const std::vector<std::uint8_t>& compiled = *checked.result.parameter_file;
    load_parameter_file(compiled, compiled.size(), checked.file);
  }
}

// Each setting's warning: the first that the check gives about the line that set it.
void add_warnings(const Checked& checked, std::vector<SettingValue>& values) {
  for (SettingValue& value : values) {
    const std::int64_t line =
        checked.result.origins.settings[setting_index(*value.setting)].last.line;
    if (line == 0) continue;
    for (const Finding& finding : checked.findings.findings) {
      if (finding.severity != Severity::warning || finding.place.line != line) continue;
      value.warning = finding.message;
      break;
    }
  }
}

// The line of the bytes by its number from 1, without its end.
std::string_view line_of(std::string_view bytes, std::int64_t number) {
  for (std::int64_t line = 1; line < number; ++line) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return {};
    bytes.remove_prefix(end + 1);
  }
  return bytes.substr(0, bytes.find('\n'));
}

// Whether the line that sets the setting now is a uses statement.
bool set_by_uses(const Board& board, const Setting& setting) {
  const std::size_t index = setting_index(setting);
  if (index >= board.lines.size() || board.lines[index] == 0) return false;
  std::string_view line = line_of(board.bytes, board.lines[index]);
  line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t")));
  if (line.size() < 5 || (line[4] != ' ' && line[4] != '\t')) return false;
  std::string word(line.substr(0, 4));
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word == "uses";
}

// The statement of a display file's edit with the word of the line it replaces: the setup's
// forms write "file welcome NAME", and a uses line changed to file would no longer look for the
// file.
std::string with_line_word(const Board& board, const Edit& edit, const std::string& statement) {
  if (!names_a_display_file(*edit.setting) || !statement.starts_with("file ") ||
      !set_by_uses(board, *edit.setting)) {
    return statement;
  }
  return "uses" + statement.substr(4);
}

// The setup's edits as the edit engine takes them: each statement set, or the setting unset.
std::vector<tarn::Edit> engine_edits(const Board& board, std::span<const Edit> edits) {
  std::vector<tarn::Edit> result;
  for (const Edit& edit : edits) {
    if (edit.statements.empty()) {
      result.push_back({EditKind::unset, edit.setting->key});
      continue;
    }
    for (const std::string& statement : edit.statements) {
      result.push_back({EditKind::set, with_line_word(board, edit, statement)});
    }
  }
  return result;
}

EditOutcome apply(const Board& board, std::span<const Edit> edits, bool write_warned) {
  const std::vector<tarn::Edit> requested = engine_edits(board, edits);
  EditOptions options;
  options.characters = StatementCharacters::dos;
  options.texts = DosTextForm::utf8;
  options.write_warned = write_warned;
  std::string bytes = board.bytes;
  if (board.is_new && bytes.empty()) {
    bytes = "; ";  // appended to: GCC 12 at -O3 warns falsely of "literal" + string
    bytes += board.control_file;
    bytes += ", made by TarnSetup\n";
  }
  return edit_control_file(bytes, requested, options);
}

std::vector<std::string> refusals_of(const EditOutcome& outcome) {
  std::vector<std::string> refusals;
  for (const Finding& finding : outcome.findings) {
    if (finding.severity == Severity::error) refusals.push_back(finding.message);
  }
  if (refusals.empty()) refusals.push_back("the edit is refused");
  return refusals;
}

// Whether the edit is refused for the check's warnings alone, which a save may write all the same.
bool refused_for_warnings(const EditOutcome& outcome) {
  bool warned = false;
  for (const Finding& finding : outcome.findings) {
    if (finding.severity != Severity::error) continue;
    if (finding.kind != FindingKind::statement_warned) return false;
    warned = true;
  }
  return warned;
}

// The parameter file that a compile replaces, or the defaults where there is none to read.
ParameterFile parameter_file_on_disk(const Board& board) {
  ParameterFile file;
  if (load_from_disk(with_extension(control_file_name(board.base), "Prm"), file)) {
    return default_parameter_file();
  }
  return file;
}

// Whether the control file on the disk is still the one the board was opened on: the same bytes,
// or still none for a new file (one that appeared meanwhile, empty or not, is a change).
SaveOutcome check_unchanged(const Board& board) {
  std::string on_disk;
  const int read = read_again(board.control_file, on_disk);
  if (board.is_new) {
    if (read == ENOENT) return {SaveStatus::saved, "", ""};
    return {SaveStatus::control_file_changed,
            read != 0 ? platform::error_description(read) : "a control file appeared", ""};
  }
  if (read != 0) return {SaveStatus::control_file_changed, platform::error_description(read), ""};
  if (on_disk != board.bytes)
    return {SaveStatus::control_file_changed, "the control file changed", ""};
  return {SaveStatus::saved, "", ""};
}

}  // namespace

Board board_of_bytes(const std::string& base, const std::string& control_file, std::string bytes,
                     bool is_new) {
  Board board;
  board.base = base;
  board.control_file = control_file;
  board.is_new = is_new;
  board.bytes = std::move(bytes);
  Checked checked;
  check_in_memory(board.bytes, checked);
  board.values = checked.result.parameter_file ? setting_values(checked.file) : default_values();
  add_warnings(checked, board.values);
  for (const SettingValue& value : board.values) {
    board.lines.push_back(checked.result.origins.settings[setting_index(*value.setting)].last.line);
  }
  for (const Finding& finding : checked.findings.findings) {
    if (finding.severity != Severity::error) continue;
    board.problem = "line ";
    board.problem += std::to_string(finding.place.line);
    board.problem += ": ";
    board.problem += finding.message;
    break;
  }
  return board;
}

Opening open_board(const std::string& base) {
  FoundControlFile found;
  const int opened = open_control_file(control_file_name(base), found);
  if (opened == ENOENT) return {board_of_bytes(base, control_file_name(base), "", true), ""};
  if (opened != 0) {
    return {std::nullopt, control_file_name(base) + ": " + platform::error_description(opened)};
  }
  std::string bytes;
  const int read = read_whole(found.file, bytes);
  platform::close_file(found.file);
  if (read != 0) return {std::nullopt, found.name + ": " + platform::error_description(read)};
  return {board_of_bytes(base, found.name, std::move(bytes), false), ""};
}

Plan plan_edits(const Board& board, std::span<const Edit> edits) {
  Plan plan;
  EditOutcome outcome = apply(board, edits, false);
  // Refused for the warnings alone: the plan of writing it all the same, or what refuses that.
  if (!outcome.bytes && refused_for_warnings(outcome)) {
    EditOutcome forced = apply(board, edits, true);
    if (forced.bytes) {
      for (const Finding& warning : outcome.warned) plan.warnings.push_back(warning.message);
    }
    outcome = std::move(forced);
  }
  if (!outcome.bytes) {
    plan.refusals = refusals_of(outcome);
    return plan;
  }
  Checked checked;
  check_in_memory(*outcome.bytes, checked);
  const ParameterFile old_file = parameter_file_on_disk(board);
  for (const Setting* setting : differing_settings(old_file, checked.file)) {
    plan.lines.push_back(platform::dos_text_in(
        platform::CharacterSet::utf8, setting_change_text(*setting, old_file, checked.file)));
  }
  return plan;
}

Saved save_edits(const Board& board, std::span<const Edit> edits, SaveSteps steps,
                 bool write_warned) {
  std::string saved = board.bytes;
  Saved result;
  if (steps != SaveSteps::parameter_file_only) {
    platform::LockFile lock;
    platform::LockHolder holder;
    if (const int error =
            platform::take_lock_file(board.control_file, LOCK_WAIT_MILLISECONDS, lock, holder)) {
      std::string reason = platform::error_description(error);
      if (error == EEXIST) {
        reason = "another edit holds the control file's lock (process ";
        reason += std::to_string(holder.process_id);
        reason += ')';
      }
      result.outcome = {SaveStatus::failed, reason, ""};
      return result;
    }
    const SaveOutcome unchanged = check_unchanged(board);
    if (unchanged.status != SaveStatus::saved) {
      platform::release_lock_file(lock);
      result.outcome = unchanged;
      return result;
    }
    const EditOutcome outcome = apply(board, edits, write_warned);
    if (!outcome.bytes) {
      platform::release_lock_file(lock);
      result.outcome = {SaveStatus::failed, refusals_of(outcome).front(), ""};
      return result;
    }
    saved = *outcome.bytes;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(saved.data()),
                                              saved.size());
    const platform::ReplaceOutcome written = platform::replace_file(board.control_file, bytes);
    platform::release_lock_file(lock);
    if (written.error != 0 && !written.new_file_in_place) {
      result.outcome = {SaveStatus::failed, platform::error_description(written.error), ""};
      return result;
    }
    result.board = board_of_bytes(board.base, board.control_file, saved, false);
  }
  if (steps == SaveSteps::control_file_only) return result;
  const std::string parameter_file = with_extension(control_file_name(board.base), "Prm");
  result.outcome.parameter_file = parameter_file;
  const auto compiled = compile_in_memory(saved);
  if (!compiled) {
    // The check of the bytes saved names the compile's first error with its line.
    const std::string problem = result.board ? result.board->problem : board.problem;
    result.outcome.status = SaveStatus::not_compiled;
    result.outcome.reason = problem.empty() ? "the control file does not compile" : problem;
    return result;
  }
  const platform::ReplaceOutcome replaced = platform::replace_file(parameter_file, *compiled);
  if (replaced.error != 0) {
    result.outcome.status = SaveStatus::parameter_not_replaced;
    result.outcome.reason = parameter_file + ": " + platform::error_description(replaced.error);
  }
  return result;
}

}  // namespace tarn::setup
