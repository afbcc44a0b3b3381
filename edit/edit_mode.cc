// The edit modes: the lock beside the control file, the read, the edit, the read again that makes
// sure nobody changed the file meanwhile, the replace; the changes on standard output, the notes
// and refusals on the error stream in the check's form.
#include "edit/edit_mode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_names.h"
#include "common/settings.h"
#include "common/text_bytes.h"
#include "edit/unified_diff.h"
#include "language/control_file.h"
#include "language/dispatcher.h"
#include "language/report_text.h"
#include "platform/code_page.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace tarn {
namespace {

using platform::Stream;

// How long an edit waits for another that holds the lock.
constexpr int lock_wait_milliseconds = 3000;

constexpr char held_format[] = "another edit holds the lock (process %lu); nothing is written";
constexpr char held_by_nobody_format[] = "another edit holds the lock; nothing is written";
constexpr char held_by_gone_format[] =
    "the lock names process %lu, which no longer runs, and this file system has no flock to tell "
    "whether an edit holds it: it is taken over once it is %d minutes old, or remove it by hand; "
    "nothing is written";
constexpr char unknown_holder_text[] =
    "the lock names no process, and this file system has no flock to tell whether an edit holds "
    "it: remove it by hand if no edit runs; nothing is written";
constexpr char stranger_format[] =
    "the lock is %s, not a lock file of an edit: remove it by hand; nothing is written";
constexpr char another_users_format[] =
    "the lock belongs to another user (%lu) and no edit holds it: remove it by hand; nothing is "
    "written";
constexpr char access_list_format[] =
    "the old file's access list cannot be given to the new one: %s";
constexpr char attribute_not_kept_format[] =
    "the new control file does not carry the old one's %s, which this process may not set";
constexpr char changed_meanwhile_text[] =
    "the file changed while it was being edited; nothing is written";
constexpr char not_in_place_format[] =
    "%s: the new control file is in place, but may not survive "
    "a power loss";
constexpr char not_written_format[] = "%s; the control file is as it was";

// Every byte above 127 as \xNN, for a stream that is not UTF-8; the rest as it is, since the
// edit's messages already show control characters, and a backslash before an x, as \xNN.
std::string high_bytes_escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    out += byte < 0x80 ? std::string(1, c) : formatted("\\x%02X", static_cast<unsigned>(byte));
  }
  return out;
}

// A finding on the error stream in its one character set, as the check writes its report: in
// UTF-8 the DOS texts as their characters and the host paths as they are; in any other, every
// byte above 127 escaped, and the host path as the check escapes it.
void write_finding(const std::string& file, const Finding& finding) {
  const bool utf8 = platform::stream_character_set(Stream::error) == platform::CharacterSet::utf8;
  if (utf8) {
    platform::write_to_stream(Stream::error,
                              editor_form(platform::host_path_in_utf8(file), finding));
    return;
  }
  Finding ascii = finding;
  ascii.message = high_bytes_escaped(finding.message);
  for (RelatedPlace& related : ascii.related) related.text = high_bytes_escaped(related.text);
  platform::write_to_stream(Stream::error, editor_form(platform::escaped_to_ascii(file), ascii));
}

void report(const std::string& file, Severity severity, const std::string& text) {
  Finding finding;
  finding.severity = severity;
  finding.message = text;
  write_finding(file, finding);
}

constexpr char force_note_text[] =
    "--set --force writes a statement that the check warns about all the same";

int usage_error(EditKind kind) {
  const char* mode = kind == EditKind::set ? "--set" : "--unset";
  const char* item = kind == EditKind::set ? "STATEMENT" : "KEY";
  platform::print_error(
      "TarnCtl: %s needs a base name and at least one %s: TarnCtl %s "
      "[--dry-run]%s BASE %s...\n",
      mode, item, mode, kind == EditKind::set ? " [--force]" : "", item);
  return EDIT_USAGE_STATUS;
}

// The first word of an argument, lower-cased, as the dispatcher reads a statement word.
std::string first_word(std::string_view argument) {
  const std::size_t begin = argument.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return "";
  const std::size_t end = argument.find_first_of(" \t", begin);
  return ascii_lowered(argument.substr(begin, end - begin));
}

// Whether an argument reads as what the edit takes after the base name: a statement of --set
// (its first word a statement word), a key of --unset (KEY, or KEY.WORD).
bool reads_as_edit(EditKind kind, std::string_view argument) {
  if (kind == EditKind::set) {
    const std::string word = first_word(argument);
    return !word.empty() && find_row(statement_words, word.c_str()) != nullptr;
  }
  const std::string_view key = argument.substr(0, argument.find('.'));
  return find_setting(key) != nullptr;
}

// A base name that is not found, that reads as a statement (or a key), while the last argument
// does not: the arguments were given the other way round.
bool arguments_swapped(EditKind kind, const CommandLine& line) {
  return reads_as_edit(kind, line.arguments.front()) && !reads_as_edit(kind, line.arguments.back());
}

// An argument as a usage error shows it: its control characters as \xNN, never raw; the rest in
// the error stream's character set, as host paths are shown.
std::string shown_argument(std::string_view argument) {
  std::string text;
  for (const char c : argument) {
    const auto byte = static_cast<std::uint8_t>(c);
    text += byte < 32 || byte == 127 ? formatted("\\x%02X", static_cast<unsigned>(byte))
                                     : std::string(1, c);
  }
  const bool utf8 = platform::stream_character_set(Stream::error) == platform::CharacterSet::utf8;
  return utf8 ? platform::host_path_in_utf8(text) : platform::escaped_to_ascii(text);
}

int swapped_arguments_error(EditKind kind, const CommandLine& line) {
  const char* mode = kind == EditKind::set ? "--set" : "--unset";
  platform::print_error(
      "TarnCtl: '%s' reads as a %s and '%s' does not: the base name comes first (TarnCtl %s "
      "BASE %s...)\n",
      shown_argument(line.arguments.front()).c_str(), kind == EditKind::set ? "statement" : "key",
      shown_argument(line.arguments.back()).c_str(), mode,
      kind == EditKind::set ? "STATEMENT" : "KEY");
  return EDIT_USAGE_STATUS;
}

// Reads the whole file into `bytes`, straight into its room; returns 0 or the error.
int read_whole(const std::string& name, std::string& bytes) {
  platform::InputFile file;
  if (const int error = platform::open_for_reading(name, file)) return error;
  // A file of many megabytes is read where it is to lie, not copied as it grows.
  bytes.resize(platform::ordinary_file_size(name).value_or(0) + (1 << 16));
  std::size_t size = 0;
  int error = 0;
  for (;;) {
    if (size == bytes.size()) bytes.resize(bytes.size() * 2);
    const long count = platform::read_block(
        file, std::span(reinterpret_cast<std::uint8_t*>(bytes.data()) + size, bytes.size() - size),
        error);
    if (count <= 0) break;
    size += static_cast<std::size_t>(count);
  }
  bytes.resize(size);
  platform::close_file(file);
  return error;
}

// What stands at a lock's name that holds no lock file of an edit, as the refusal names it.
const char* stranger_name(platform::LockFound found) {
  switch (found) {
    case platform::LockFound::folder:
      return "a folder";
    case platform::LockFound::symbolic_link:
      return "a symbolic link";
    case platform::LockFound::special_file:
      return "a device, FIFO or socket";
    default:
      return "no ordinary file";
  }
}

// Why the lock could not be taken, as the refusal says it.
std::string refusal_text(int error, const platform::LockHolder& holder) {
  const auto process = static_cast<unsigned long>(holder.process_id);
  if (error == platform::NOT_A_LOCK_FILE) {
    if (holder.found == platform::LockFound::another_users_file) {
      return formatted(another_users_format, static_cast<unsigned long>(holder.owner));
    }
    return formatted(stranger_format, stranger_name(holder.found));
  }
  if (error != EEXIST) return platform::error_description(error);
  if (holder.by_age && holder.process_id == 0) return unknown_holder_text;
  if (holder.by_age && !holder.runs) {
    return formatted(held_by_gone_format, process, platform::LEFTOVER_AGE_SECONDS / 60);
  }
  if (holder.process_id == 0) return held_by_nobody_format;
  return formatted(held_format, process);
}

// The lock of the control file, held for as long as it lives.
class HeldLock {
 public:
  HeldLock() = default;
  ~HeldLock() { platform::release_lock_file(lock_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  /// Takes it; reports why it cannot on the error stream.
  bool take(const std::string& control_name) {
    platform::LockHolder holder;
    const int error = platform::take_lock_file(control_name, lock_wait_milliseconds, lock_, holder);
    if (error == 0) return true;
    const std::string lock_name = platform::lock_file_name(control_name);
    report(lock_name, Severity::error, refusal_text(error, holder));
    return false;
  }

 private:
  platform::LockFile lock_;
};

// The findings of the edit; after a refusal for the check's warnings, how to write it all the same.
void report_findings(const std::string& file, const std::vector<Finding>& findings) {
  for (const Finding& finding : findings) write_finding(file, finding);
  const bool warned = std::any_of(findings.begin(), findings.end(), [](const Finding& finding) {
    return finding.kind == FindingKind::statement_warned;
  });
  if (warned) report(file, Severity::note, force_note_text);
}

// One line a setting changed, "Bbs.Ctl:14: baud: 2400 -> 9600", in the character set of standard
// output.
int report_changes(const std::string& file, const std::vector<SettingChange>& changes) {
  const platform::CharacterSet set = platform::stream_character_set(Stream::output);
  const std::string name = platform::host_path_in(set, file);
  std::string text;
  for (const SettingChange& change : changes) {
    text += formatted("%s:%lld: %s: %s -> %s\n", name.c_str(), static_cast<long long>(change.line),
                      change.name.c_str(), platform::dos_text_in(set, shown(change.before)).c_str(),
                      platform::dos_text_in(set, shown(change.after)).c_str());
  }
  const int error = platform::write_to_stream(Stream::output, text);
  const int flushed = platform::flush_stream(Stream::output);
  return error != 0 ? error : flushed;
}

int report_output_error(int error) {
  platform::print_error("standard output: %s\n", platform::error_description(error).c_str());
  return 1;
}

// The report of a file that is written but whose changes could not be written on standard output.
int report_unreported_edit(int error) {
  platform::print_error("the file is written; standard output: %s\n",
                        platform::error_description(error).c_str());
  return EDIT_UNREPORTED_STATUS;
}

struct Found {
  std::string name;   // the DOS name under which the control file was found
  std::string shown;  // its host path, as findings name it
};

// Finds the control file of the base name as a compile finds it.
std::optional<Found> find_control_file(const std::string& base) {
  const std::string name = control_file_name(base);
  FoundControlFile found;
  if (const int error = open_control_file(name, found)) {
    report(platform::host_path(name).value_or(name), Severity::error,
           platform::error_description(error));
    return std::nullopt;
  }
  platform::close_file(found.file);
  return Found{found.name, platform::host_path(found.name).value_or(found.name)};
}

// Reads the control file and edits it in memory; nothing when it cannot be read.
std::optional<EditOutcome> edited(const Found& found, const std::vector<Edit>& edits, bool force,
                                  std::string& bytes) {
  if (const int error = read_whole(found.name, bytes)) {
    report(found.shown, Severity::error, platform::error_description(error));
    return std::nullopt;
  }
  // The uses statements look up display files in the same few folders, in each reading.
  const platform::RememberedFolders folders;
  EditOptions options;
  options.characters = platform::arguments_in_utf8() ? StatementCharacters::utf8
                                                     : StatementCharacters::utf8_where_valid;
  options.texts = platform::stream_character_set(Stream::error) == platform::CharacterSet::utf8
                      ? DosTextForm::utf8
                      : DosTextForm::bytes;
  options.write_warned = force;
  EditOutcome outcome = edit_control_file(bytes, edits, options);
  report_findings(found.shown, outcome.findings);
  return outcome;
}

int show_diff(const Found& found, const std::string& bytes, const EditOutcome& outcome) {
  const std::string diff = unified_diff(found.shown, bytes, outcome.splices);
  const int error = platform::write_as_they_are(Stream::output, diff);
  const int flushed = platform::flush_stream(Stream::output);
  if (error != 0 || flushed != 0) return report_output_error(error != 0 ? error : flushed);
  return 0;
}

// Reads the file again a block at a time and tells whether it still holds exactly `bytes`: a file
// of many megabytes is compared as it comes, with no second copy of it.
int compare_with_file(const std::string& name, std::string_view bytes, bool& same) {
  platform::InputFile file;
  if (const int error = platform::open_for_reading(name, file)) return error;
  std::vector<std::uint8_t> block(1 << 16);
  std::size_t at = 0;
  int error = 0;
  same = true;
  for (;;) {
    const long count = platform::read_block(file, block, error);
    if (count <= 0) break;
    const auto size = static_cast<std::size_t>(count);
    if (size > bytes.size() - at || std::memcmp(block.data(), bytes.data() + at, size) != 0) {
      same = false;
      break;
    }
    at += size;
  }
  if (at != bytes.size()) same = false;
  platform::close_file(file);
  return error;
}

// Writes the edited bytes in place of the file, unless it changed since it was read.
bool write_back(const Found& found, const std::string& bytes, const std::string& edited_bytes) {
  bool same = false;
  if (const int error = compare_with_file(found.name, bytes, same)) {
    report(found.shown, Severity::error, platform::error_description(error));
    return false;
  }
  if (!same) {
    report(found.shown, Severity::error, changed_meanwhile_text);
    return false;
  }
  const platform::ReplaceOutcome replaced = platform::replace_file(
      found.name,
      std::span(reinterpret_cast<const std::uint8_t*>(edited_bytes.data()), edited_bytes.size()));
  for (const std::string& name : replaced.attributes_not_kept) {
    report(found.shown, Severity::note, formatted(attribute_not_kept_format, name.c_str()));
  }
  if (replaced.error == 0) return true;
  std::string reason = platform::error_description(replaced.error);
  if (!replaced.access_list_kept) reason = formatted(access_list_format, reason.c_str());
  report(found.shown, Severity::error,
         formatted(replaced.new_file_in_place ? not_in_place_format : not_written_format,
                   reason.c_str()));
  return false;
}

}  // namespace

int run_edit(EditKind kind, const CommandLine& line) {
  if (line.arguments.size() < 2) return usage_error(kind);
  const bool dry_run = has_option(line, "--dry-run");
  const bool force = has_option(line, "--force");
  const auto found = find_control_file(cut_base_name(line.arguments.front()));
  if (!found) return arguments_swapped(kind, line) ? swapped_arguments_error(kind, line) : 1;
  std::vector<Edit> edits;
  for (std::size_t i = 1; i < line.arguments.size(); ++i) {
    edits.push_back({kind, line.arguments[i]});
  }
  HeldLock lock;
  if (!dry_run && !lock.take(found->name)) return 1;
  std::string bytes;
  const auto outcome = edited(*found, edits, force, bytes);
  if (!outcome || !outcome->bytes) return 1;
  if (dry_run) return show_diff(*found, bytes, *outcome);
  if (*outcome->bytes == bytes) return 0;
  if (!write_back(*found, bytes, *outcome->bytes)) return 1;
  // The file is written: a reader gone is told as any failed report is, and the lock released.
  platform::let_broken_pipes_fail();
  if (const int error = report_changes(found->shown, outcome->changes)) {
    return report_unreported_edit(error);
  }
  return 0;
}

}  // namespace tarn
