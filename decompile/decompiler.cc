// The control file written back: the head's settings under their topics, the pool's texts in the
// order in which the pool holds them, a comment character that no statement line holds, and what
// no statement can write as a comment at its place.
#include "decompile/decompiler.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <span>

#include "common/privilege.h"
#include "common/setting_value.h"
#include "common/settings.h"
#include "common/text_bytes.h"
#include "decompile/control_text.h"
#include "decompile/pool_analysis.h"
#include "decompile/statement_writer.h"
#include "language/compilation.h"
#include "language/dispatcher.h"
#include "language/in_memory.h"
#include "language/report_text.h"
#include "language/statements/class_statements.h"
#include "language/statements/mail_statements.h"
#include "language/statements/modem_statements.h"
#include "language/statements/privilege_parser.h"

namespace tarn {
namespace {

// The number is used as an array index for the settings, the texts and the headings, and the loops
// over the topics cast it back, so the topics must be numbered from 0 without gaps up to
// TOPIC_COUNT.
std::size_t index_of(Topic topic) { return static_cast<std::size_t>(topic); }

struct FaultLine {
  std::size_t offset;  // the field's offset in the file, or its pool byte's
  std::string text;
};

// What writing one control file gathers: the lines of each topic's settings, and the faults.
struct Writer {
  // Held by reference, so the parameter file must outlive the writer.
  const ParameterFile& file;
  // The starting values that write_class compares with, so that a class limit is written only
  // where it differs.
  ParameterRecord defaults;
  std::array<std::vector<OutputLine>, TOPIC_COUNT> settings;
  std::vector<FaultLine> faults;

  // Gives the decoded head of the file being written back, not the defaults.
  const ParameterRecord& record() const { return file.record; }
  std::vector<OutputLine>& lines_of(Topic topic) { return settings[index_of(topic)]; }
};

// The record that a control file without statements compiles to.
ParameterRecord default_record() {
  // The record is returned by value, so it is copied out before the compilation that holds it is
  // destroyed.
  const auto compilation = std::make_unique<Compilation>();
  start_compilation(*compilation);
  return compilation->parameters.record;
}

// A text in double quotes, as the report of a field shows it.
std::string in_double_quotes(std::string_view text) { return "\"" + shown(text) + "\""; }

// The digits are a minimum, filled up with zeros: 26 with three digits gives 0x01A. The buffer has
// room for the prefix and the eight digits of a 32-bit value.
std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// Builds the one form that the field reports share. Offset 26, a name, the value 3 and a reason
// give "0x01A name = 3: reason".
std::string field_fault(std::size_t offset, std::string_view name, std::string_view value,
                        std::string_view why) {
  return hex(static_cast<unsigned>(offset), 3) + " " + std::string(name) + " = " +
         std::string(value) + ": " + std::string(why);
}

// Puts the same text in two places: as a comment among the topic's settings, where the reader of
// the control file meets it, and in the fault list, which the caller prints. A fault in the list
// also makes render explain such comments at the top of the file.
void report(Writer& w, Topic topic, std::size_t offset, const std::string& text) {
  w.lines_of(topic).push_back({true, text});
  w.faults.push_back({offset, text});
}

void report_field(Writer& w, Topic topic, std::size_t offset, std::string_view name,
                  const std::string& value, std::string_view why) {
  report(w, topic, offset, field_fault(offset, name, value, why));
}

// Adds an explanation without recording a fault, for a value that a statement can write but whose
// written form would puzzle the reader.
void comment(Writer& w, Topic topic, std::string text) {
  w.lines_of(topic).push_back({true, std::move(text)});
}

// Every statement of the head's settings fits in one piece in full words.
void write(Writer& w, Topic topic, std::vector<Word> words,
           std::optional<std::string> argument = std::nullopt) {
  // The result is dereferenced without a test, which rests on that fit. A new statement whose
  // words or argument could grow longer than a piece must be tested before it is written this way.
  w.lines_of(topic).push_back({false, *write_statement({std::move(words), std::move(argument)})});
}

// Finds a statement's word by its full spelling in the same table from which the compiler's
// statements take their words.
Word statement(const char* full) { return word_named(statement_words, full); }

// A word that its statement reads but does not examine.
Word plain(const char* word) { return {word, word}; }

// The level word of a level: the one that spells the level's name where several give it (privilege
// rather than privelege), the first otherwise.
std::optional<Word> level_word(std::int16_t level) {
  std::string name;
  for (const PrivilegeEntry& entry : privilege_table) {
    if (entry.level == level) name = entry.name;
  }
  name = ascii_lowered(name);
  const Keyword<std::int16_t>* chosen = nullptr;
  for (const Keyword<std::int16_t>& row : privilege_words.rows) {
    if (row.action != level) continue;
    if (!name.empty() && std::string_view(row.full_word).starts_with(name)) {
      chosen = &row;
      break;
    }
    if (chosen == nullptr) chosen = &row;
  }
  if (chosen == nullptr) return std::nullopt;
  return word_of(privilege_words, *chosen);
}

constexpr char set_to_one_only[] = "a statement sets it to 1, never to another value";
constexpr char set_by_none[] = "no statement sets it";

void write_flag(Writer& w, Topic topic, std::size_t offset, const char* name, std::int32_t value,
                std::vector<Word> words, std::optional<std::string> argument = std::nullopt) {
  if (value == 0) return;
  if (value != 1) {
    report_field(w, topic, offset, name, std::to_string(value), set_to_one_only);
    return;
  }
  write(w, topic, std::move(words), std::move(argument));
}

void write_baud(Writer& w, Topic topic, std::size_t offset, const std::string& name,
                std::int32_t value, std::vector<Word> words) {
  if (value == 0) return;
  if (value < 0 || value > 19200) {
    report_field(w, topic, offset, name, std::to_string(value), "a baud rate is 0 to 19200");
    return;
  }
  write(w, topic, std::move(words), std::to_string(value));
}

// A setting of the head as its catalogue row gives it: where it lies, its name in the reports, its
// topic and the value that the parameter file holds.
struct HeadSetting {
  const Setting& row;
  std::int32_t value;

  std::size_t offset() const { return row.field.offset; }
  const char* name() const { return row.field.name; }
};

HeadSetting head_setting(const Writer& w, const Setting& row) {
  return {row, field_number(row.field, field_bits(w.record(), row.field.offset))};
}

HeadSetting head_setting(const Writer& w, const char* key) {
  return head_setting(w, *find_setting(key));
}

// The words of a row's statement before its value: "matrix after crash exit", and of
// "modem com1/com2" only "modem". A statement of the head always fits in one piece in full words,
// so only its statement word needs the shortest form that its table takes.
std::vector<Word> statement_words_of(const Setting& row) {
  std::vector<Word> words;
  std::string_view rest = row.words;
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    const std::string word(rest.substr(0, blank));
    if (word.find('/') != std::string::npos) break;
    words.push_back(words.empty() ? statement(word.c_str()) : Word{word, word});
    if (blank == std::string_view::npos) break;
    rest.remove_prefix(blank + 1);
  }
  return words;
}

void report_setting(Writer& w, const HeadSetting& s, const std::string& value,
                    std::string_view why) {
  report_field(w, s.row.topic, s.offset(), s.name(), value, why);
}

void write_flag_setting(Writer& w, const HeadSetting& s) {
  write_flag(w, s.row.topic, s.offset(), s.name(), s.value, statement_words_of(s.row));
}

void write_rate_setting(Writer& w, const HeadSetting& s) {
  write_baud(w, s.row.topic, s.offset(), s.name(), s.value, statement_words_of(s.row));
}

// An exit value, which the statement reads as a number of the row's range.
void write_exit_setting(Writer& w, const HeadSetting& s) {
  if (s.value == 0) return;
  if (s.value < s.row.minimum) {
    report_setting(w, s, std::to_string(s.value),
                   "an exit value is " + std::to_string(s.row.minimum) + " to " +
                       std::to_string(s.row.maximum));
    return;
  }
  write(w, s.row.topic, statement_words_of(s.row), std::to_string(s.value));
}

void write_level_setting(Writer& w, const HeadSetting& s) {
  if (s.value == 0) return;
  const std::optional<Word> level = level_word(static_cast<std::int16_t>(s.value));
  if (!level) {
    report_setting(w, s, std::to_string(s.value), "no level word gives it");
    return;
  }
  std::vector<Word> words = statement_words_of(s.row);
  words.push_back(*level);
  write(w, s.row.topic, std::move(words));
}

// A code that its statement gives by one of the row's value words (a port, a busy mode, a kill
// mode); code 0 is the start of every compilation.
void write_coded_setting(Writer& w, const HeadSetting& s) {
  if (s.value == 0) return;
  std::vector<Word> words = statement_words_of(s.row);
  const char* word = word_of_code(s.row.value_words, s.value);
  if (word == nullptr) {
    report_setting(w, s, std::to_string(s.value), "no " + words.front().full + " word gives it");
    return;
  }
  words.push_back({word, word});
  write(w, s.row.topic, std::move(words));
}

// The reverse of a keyword search: from the action to the word. Where several rows give the same
// action, the first one is taken.
template <typename Action, std::size_t N>
std::optional<Word> word_for(const KeywordTable<Action, N>& table, Action action) {
  for (const Keyword<Action>& row : table.rows) {
    if (row.action == action) return word_of(table, row);
  }
  return std::nullopt;
}

// A date style is the text of its statement, as the date statement's table writes it.
void write_date_setting(Writer& w, const HeadSetting& s) {
  if (s.value == 0) return;
  if (const auto style = word_for(date_styles, static_cast<std::int16_t>(s.value))) {
    write(w, s.row.topic, statement_words_of(s.row), style->full);
  } else {
    report_setting(w, s, std::to_string(s.value), "no date style gives it");
  }
}

// The method of the outside or zero command is written with its command, among the texts; without
// a command, no statement sets it.
void check_method_setting(Writer& w, const HeadSetting& s) {
  const StringSlot command = *slot_of(s.row);
  if (s.value == 0 || w.record().slot(command) != 0) return;
  const bool known = s.value <= METHOD_DOS;
  report_setting(w, s, std::to_string(s.value),
                 !known ? "no method word gives it"
                        : std::string("its statement also stores ") + slot_name(command) +
                              ", which is not set");
}

// The words of each message attribute, in the order in which the attribute reader tries them.
struct AttributeWords {
  std::uint16_t bit;
  // One word, or two for a file attribute, where the word that announces files comes first.
  std::vector<Word> words;
};

// Joins the three tables into one list. Its order is also the order in which write_attributes
// writes the statements.
std::vector<AttributeWords> attribute_words() {
  std::vector<AttributeWords> result;
  for (const auto& row : leading_attribute_words.rows) {
    result.push_back({row.action, {word_of(leading_attribute_words, row)}});
  }
  // The table of this word is used by its first row alone; the word is put before each word of the
  // file attributes.
  const Word file = word_of(file_attribute_word, file_attribute_word.rows[0]);
  for (const auto& row : file_attribute_words.rows) {
    result.push_back({row.action, {file, word_of(file_attribute_words, row)}});
  }
  for (const auto& row : trailing_attribute_words.rows) {
    result.push_back({row.action, {word_of(trailing_attribute_words, row)}});
  }
  return result;
}

// One statement for each attribute bit; bits that no word gives are reported.
void write_attribute_setting(Writer& w, const HeadSetting& s) {
  std::uint16_t known = 0;
  for (const AttributeWords& attribute : attribute_words()) {
    known |= attribute.bit;
    if ((s.value & attribute.bit) == 0) continue;
    std::vector<Word> words = statement_words_of(s.row);
    words.insert(words.end(), attribute.words.begin(), attribute.words.end());
    write(w, s.row.topic, std::move(words));
  }
  const auto unknown = static_cast<std::uint16_t>(s.value & ~known);
  if (unknown != 0) {
    report_setting(w, s, hex(static_cast<unsigned>(s.value), 4),
                   "no attribute word gives " + hex(unknown, 4));
  }
}

// The writer of a head setting's kind; the texts are the pool's, the class limits the define
// statements'.
void write_by_kind(Writer& w, const HeadSetting& s) {
  switch (s.row.kind) {
    case SettingKind::flag:
      return write_flag_setting(w, s);
    case SettingKind::rate:
      return write_rate_setting(w, s);
    case SettingKind::number:
      return write_exit_setting(w, s);
    case SettingKind::level:
      return write_level_setting(w, s);
    case SettingKind::port:
    case SettingKind::busy_mode:
    case SettingKind::kill_mode:
      return write_coded_setting(w, s);
    case SettingKind::date_style:
      return write_date_setting(w, s);
    case SettingKind::method:
      return check_method_setting(w, s);
    case SettingKind::attribute_bits:
      return write_attribute_setting(w, s);
    case SettingKind::text:
    case SettingKind::file_name:
    case SettingKind::class_limit:
    case SettingKind::read_only:
      return;
  }
}

// Verbose and trace are one statement's when both are set: trace sets verbose as well.
void write_verbose_and_trace(Writer& w, const HeadSetting& verbose) {
  const HeadSetting trace = head_setting(w, "trace");
  if (verbose.value > 1) report_setting(w, verbose, std::to_string(verbose.value), set_to_one_only);
  if (trace.value > 1) report_setting(w, trace, std::to_string(trace.value), set_to_one_only);
  if (trace.value == 1 && verbose.value == 0) {
    report_setting(w, trace, "1",
                   std::string("the trace statement also sets ") + verbose.name() + ", which is 0");
  } else if (trace.value == 1) {
    write(w, trace.row.topic, statement_words_of(trace.row));
  } else if (verbose.value == 1) {
    write(w, verbose.row.topic, statement_words_of(verbose.row));
  }
}

// Trace is written with verbose, by the writer above.
void written_with_verbose(Writer&, const HeadSetting&) {}

// The show statement reads the rest of its line; "subdirectories" is the word that says what it
// switches on.
void write_show_names(Writer& w, const HeadSetting& s) {
  write_flag(w, s.row.topic, s.offset(), s.name(), s.value, {statement("show")}, "subdirectories");
}

// A new user's level is written as the logon statement's level or as pre-registration.
void write_new_user_level(Writer& w, const HeadSetting& s) {
  const Word logon = statement("logon");
  const auto level = static_cast<std::int16_t>(s.value);
  if (level == 0) return;
  if (level == PRE_REGISTER_LEVEL) {
    write(w, s.row.topic, {logon, word_named(logon_options, "pre-register")});
  } else if (level >= LEVEL_TWIT && level <= LEVEL_EXTRA && level_word(level)) {
    write(w, s.row.topic, {logon, word_named(logon_options, "level"), *level_word(level)});
  } else {
    report_setting(w, s, std::to_string(level),
                   "a new user's level is Twit, Disgrace, Normal, Privil, Extra or 30000");
  }
}

// The task number, which no statement sets, is reported with the system's settings.
void report_task_number(Writer& w, const HeadSetting& s) {
  if (s.value == 0) return;
  report_field(w, Topic::system, s.offset(), s.name(), std::to_string(s.value), set_by_none);
}

void report_reserved_bytes(Writer& w) {
  const ParameterRecord& r = w.record();
  for (std::size_t i = 0; i < RESERVED_SIZE; ++i) {
    if (r.reserved[i] == 0) continue;
    report_field(w, Topic::system, RESERVED_OFFSET + i, "reserved[" + std::to_string(i) + "]",
                 std::to_string(r.reserved[i]), set_by_none);
  }
}

// A head setting in the order of a decompiled file, and the writer of a statement that its row
// cannot express; without one, the writer of its kind.
struct HeadStatement {
  const char* key;
  void (*special)(Writer&, const HeadSetting&) = nullptr;
};

// The order of the statements within each topic, as decompiled files have always written them.
constexpr HeadStatement head_statements[] = {
    {"baud"},
    {"minimum"},
    {"graphics"},
    {"verbose", write_verbose_and_trace},
    {"trace", written_with_verbose},
    {"terse"},
    {"keyboard"},
    {"snoop"},
    {"doubledos"},
    {"exit"},
    {"task_number", report_task_number},
    {"logon_questionnaire"},
    {"new_user_level", write_new_user_level},
    {"modem_port"},
    {"modem_busy"},
    {"outside"},
    {"zero"},
    {"date"},
    {"show_names", write_show_names},
    {"matrix_refuse_crash"},
    {"matrix_after_crash_exit"},
    {"matrix_after_arcmail_exit"},
    {"matrix_extract"},
    {"matrix_toss"},
    {"matrix_assume"},
    {"matrix_ask"},
    {"matrix_kludge"},
    {"echo_seenby"},
    {"kill"},
};

// A class's field of the given index within its entry (0 the level, 6 the file baud rate).
std::int16_t class_field(const ClassLimits& entry, std::size_t field) {
  return entry.*class_fields[field].member;
}

std::string class_field_name(std::size_t entry, std::size_t field) {
  return "classes[" + std::to_string(entry) + "]." + class_fields[field].name;
}

std::size_t class_field_place(std::size_t entry, std::size_t field) {
  return class_field_offset(entry, class_fields[field].offset);
}

// A limit is read with the 16-bit arithmetic that wraps, so a negative one is written as the
// number that wraps to it.
void write_limit(Writer& w, std::int16_t value, std::int16_t default_value,
                 std::vector<Word> words) {
  // Compared with the default and not with 0, since a class may start with limits of its own; a
  // limit of 0 is therefore written when the default is another number.
  if (value == default_value) return;
  // The cast gives the number that wraps back on reading: -1 is written as 65535, which the 16-bit
  // reader turns into -1 again.
  const std::string written = std::to_string(static_cast<std::uint16_t>(value));
  // The explanation is added before the statement so that it stands directly above the line with
  // the surprising number.
  if (value < 0) {
    comment(w, Topic::classes,
            written + " is read as " + std::to_string(value) + ": numbers wrap at 65536");
  }
  write(w, Topic::classes, std::move(words), written);
}

// The define statements of a class: each finds its class by the level that the entry starts
// with, so a class's level and the entries past the seventh are reported, never written.
void write_class(Writer& w, std::size_t index) {
  const ClassLimits& entry = w.record().classes[index];
  const ClassLimits& start = w.defaults.classes[index];
  const auto report_class = [&](std::size_t field, std::string_view why) {
    report_field(w, Topic::classes, class_field_place(index, field), class_field_name(index, field),
                 std::to_string(class_field(entry, field)), why);
  };
  if (index >= default_classes.size()) {
    for (std::size_t field = 0; field < class_fields.size(); ++field) {
      if (class_field(entry, field) != 0) report_class(field, "no statement fills entries 7 to 11");
    }
    return;
  }
  if (entry.level != start.level) report_class(0, "no statement changes it");
  const Word level = *level_word(start.level);
  const Word define = statement("define");
  write_limit(w, entry.call_limit, start.call_limit,
              {define, level, word_named(define_items, "time")});
  write_limit(w, entry.day_limit, start.day_limit,
              {define, level, word_named(define_items, "cume")});
  write_limit(w, entry.download_limit, start.download_limit,
              {define, level, word_named(define_items, "file"), word_named(file_items, "limit")});
  if (entry.spare != 0) report_class(4, set_by_none);
  write_baud(w, Topic::classes, class_field_place(index, 5), class_field_name(index, 5),
             entry.logon_baud, {define, level, word_named(define_items, "logon"), plain("baud")});
  write_baud(w, Topic::classes, class_field_place(index, 6), class_field_name(index, 6),
             entry.file_baud,
             {define, level, word_named(define_items, "file"), word_named(file_items, "baud")});
}

bool is_listed(const Setting& row) {
  return std::any_of(
      std::begin(head_statements), std::end(head_statements),
      [&](const HeadStatement& statement) { return find_setting(statement.key) == &row; });
}

// The head's settings under their topics: the classes' define statements first, then each
// setting of the head from its row, in the order of the list; a setting that the list lacks goes
// by its kind after the others of its topic.
void write_head(Writer& w) {
  for (std::size_t i = 0; i < CLASS_COUNT; ++i) write_class(w, i);
  for (const HeadStatement& statement : head_statements) {
    const HeadSetting setting = head_setting(w, statement.key);
    if (statement.special != nullptr) {
      statement.special(w, setting);
    } else {
      write_by_kind(w, setting);
    }
  }
  for (const Setting& row : settings_catalogue()) {
    if (row.field.width == 0 || !is_settable(row) || is_listed(row)) continue;
    write_by_kind(w, head_setting(w, row));
  }
  report_reserved_bytes(w);
}

// The topic under which a text is written: its setting's, as every tool groups it. The commands
// of the external programs stand with the files and paths, as decompiled files have put them.
Topic topic_of(StringSlot slot) {
  const Setting* setting = setting_of_slot(slot);
  if (setting == nullptr) return Topic::files;
  switch (slot) {
    case StringSlot::kermit_command:
    case StringSlot::wxmodem_command:
    case StringSlot::zmodem_command:
      return Topic::files;
    default:
      return setting->topic;
  }
}

// The value shown is the number that the slot holds in the head, not the text that it points at.
void report_slot_faults(Writer& w, const PoolAnalysis& pool) {
  for (const SlotFault& fault : pool.slot_faults) {
    report_field(w, topic_of(fault.slot), slot_offset(fault.slot), slot_name(fault.slot),
                 std::to_string(w.record().slot(fault.slot)), fault.why);
  }
}

// A run of the pool's texts that share a topic, with the lines that write them.
struct Run {
  Topic topic;
  std::vector<OutputLine> lines;
};

// Bytes that no text accounts for stand with the texts before them, or, at the start, with those
// after them.
std::vector<Topic> part_topics(const PoolAnalysis& pool) {
  // Looks ahead for the first part that belongs to a slot, so that unaccounted bytes at the very
  // start already have a topic.
  std::optional<Topic> current;
  for (const PoolPart& part : pool.parts) {
    if (part.kind == PoolPartKind::unaccounted) continue;
    current = topic_of(part.slot);
    break;
  }
  // One topic for each part, at the same index. Parts that are unaccounted, files, unaccounted and
  // machinery get files, files, files and machinery.
  std::vector<Topic> topics;
  for (const PoolPart& part : pool.parts) {
    if (part.kind != PoolPartKind::unaccounted) current = topic_of(part.slot);
    // The fallback applies only when no part of the pool belongs to a slot.
    topics.push_back(current.value_or(Topic::files));
  }
  return topics;
}

// Counts the replaced parts that follow each other from the given one on; the result chooses
// between the singular and the plural of the note above them.
std::size_t replaced_run_length(const PoolAnalysis& pool, std::size_t first) {
  std::size_t length = 0;
  while (first + length < pool.parts.size() &&
         pool.parts[first + length].kind == PoolPartKind::replaced) {
    ++length;
  }
  return length;
}

std::vector<OutputLine> lines_of_part(Writer& w, const PoolAnalysis& pool, std::size_t index) {
  const PoolPart& part = pool.parts[index];
  std::vector<OutputLine> lines;
  switch (part.kind) {
    case PoolPartKind::held:
      lines.push_back({false, part.line});
      break;
    case PoolPartKind::replaced:
      // The note is written only before the first of neighbouring replaced texts, so that it is
      // not repeated above each of them.
      if (index == 0 || pool.parts[index - 1].kind != PoolPartKind::replaced) {
        lines.push_back({true, replaced_run_length(pool, index) == 1
                                   ? "Replaced further down; kept, as the parameter file still "
                                     "holds its text:"
                                   : "Replaced further down; kept, as the parameter file still "
                                     "holds their texts:"});
      }
      lines.push_back({false, part.line});
      break;
    case PoolPartKind::unwritable: {
      const std::size_t offset = slot_offset(part.slot);
      const std::string text =
          field_fault(offset, slot_name(part.slot), in_double_quotes(part.text), part.why);
      // Sorted under the slot's place in the head, although the comment stands where the pool
      // holds the text.
      w.faults.push_back({offset, text});
      lines.push_back({true, text});
      break;
    }
    case PoolPartKind::unaccounted: {
      const std::string text = "pool bytes " + std::to_string(part.first) + " to " +
                               std::to_string(part.last) + ": " + part.why;
      // The pool follows the head in the file, so a pool byte's place is counted from there: byte
      // 10 is sorted as HEAD_SIZE + 10, behind the faults of the head.
      w.faults.push_back({HEAD_SIZE + part.first, text});
      lines.push_back({true, text});
      break;
    }
  }
  return lines;
}

std::vector<Run> text_runs(Writer& w, const PoolAnalysis& pool) {
  const std::vector<Topic> topics = part_topics(pool);
  std::vector<Run> runs;
  for (std::size_t i = 0; i < pool.parts.size(); ++i) {
    // A new run starts where the topic changes, and parts are not moved to an earlier run of their
    // topic: their order in the pool is what the exact form must preserve. A topic can therefore
    // have several runs.
    if (runs.empty() || runs.back().topic != topics[i]) runs.push_back({topics[i], {}});
    std::vector<OutputLine> lines = lines_of_part(w, pool, i);
    runs.back().lines.insert(runs.back().lines.end(), lines.begin(), lines.end());
  }
  return runs;
}

// The tidy form: each topic once, in the topics' order, its texts in the pool's order and then
// its settings; the texts that later lines replaced are left out.
std::vector<Section> tidy_sections(Writer& w, const PoolAnalysis& pool) {
  const std::vector<Topic> topics = part_topics(pool);
  std::array<std::vector<OutputLine>, TOPIC_COUNT> texts;
  for (std::size_t i = 0; i < pool.parts.size(); ++i) {
    if (pool.parts[i].kind == PoolPartKind::replaced) continue;
    std::vector<OutputLine> lines = lines_of_part(w, pool, i);
    std::vector<OutputLine>& into = texts[index_of(topics[i])];
    into.insert(into.end(), lines.begin(), lines.end());
  }
  std::vector<Section> sections;
  for (std::size_t t = 0; t < TOPIC_COUNT; ++t) {
    std::vector<OutputLine> lines = std::move(texts[t]);
    lines.insert(lines.end(), w.settings[t].begin(), w.settings[t].end());
    // A topic without texts and settings gets no section, and so no empty heading.
    if (!lines.empty()) sections.push_back({static_cast<Topic>(t), false, std::move(lines)});
  }
  return sections;
}

// The runs of texts keep the pool's order; each topic's settings go with its first run, and the
// topics without texts go where the topics' order puts them among the runs.
std::vector<Section> sections_of(Writer& w, std::vector<Run> runs) {
  std::array<bool, TOPIC_COUNT> has_texts{};
  for (const Run& run : runs) has_texts[index_of(run.topic)] = true;
  // Marks the topics whose settings have been dealt with, so that they go out once even when a
  // topic has several runs.
  std::array<bool, TOPIC_COUNT> written{};
  std::vector<Section> sections;
  // Covers only topics without texts, since the others take their settings along with their first
  // run. With runs of topics 3, 0 and 3, topics 1 and 2 come out before the first run, then 3,
  // then 0, then 3 as continued, and the topics from 4 on at the end.
  const auto write_settings_up_to = [&](std::size_t end) {
    for (std::size_t t = 0; t < end; ++t) {
      if (written[t] || has_texts[t]) continue;
      written[t] = true;
      if (!w.settings[t].empty()) sections.push_back({static_cast<Topic>(t), false, w.settings[t]});
    }
  };
  for (Run& run : runs) {
    const std::size_t t = index_of(run.topic);
    write_settings_up_to(t);
    // The settings went out with the topic's first run, so a later run carries only its texts.
    if (written[t]) {
      sections.push_back({run.topic, true, std::move(run.lines)});
      continue;
    }
    written[t] = true;
    run.lines.insert(run.lines.end(), w.settings[t].begin(), w.settings[t].end());
    sections.push_back({run.topic, false, std::move(run.lines)});
  }
  // Writes the topics that no run has reached; without any runs, this call writes all the
  // settings.
  write_settings_up_to(TOPIC_COUNT);
  return sections;
}

}  // namespace

Decompiled decompile(const ParameterFile& file, std::string_view file_name, DecompileForm form) {
  Writer w{file, default_record(), {}, {}};
  write_head(w);
  const PoolAnalysis pool = analyse_pool(file);
  report_slot_faults(w, pool);
  std::vector<Run> runs = text_runs(w, pool);
  const std::vector<Section> sections =
      form == DecompileForm::tidy ? tidy_sections(w, pool) : sections_of(w, std::move(runs));
  std::stable_sort(w.faults.begin(), w.faults.end(),
                   [](const FaultLine& a, const FaultLine& b) { return a.offset < b.offset; });
  Decompiled result{control_text(sections, file_name, !w.faults.empty(), form), {}};
  for (FaultLine& fault : w.faults) result.faults.push_back(std::move(fault.text));
  return result;
}

bool is_same_file(std::span<const std::uint8_t> compiled, const ParameterFile& file) {
  // The lengths are compared first, so that a file with extra or missing bytes at the end does not
  // pass on its common part.
  if (compiled.size() != file.length) return false;
  const std::span<const std::uint8_t> pool = pool_bytes(file);
  // The size test must stand before the comparison of the pools, which reads as many compiled
  // bytes as the pool has. The head is compared with its stored image and not with an encoding of
  // the record.
  return pool.size() == compiled.size() - HEAD_SIZE &&
         std::equal(compiled.begin(), compiled.begin() + HEAD_SIZE, file.head_image.begin()) &&
         std::equal(pool.begin(), pool.end(), compiled.begin() + HEAD_SIZE);
}

bool has_same_settings(std::span<const std::uint8_t> compiled, const ParameterFile& file) {
  ParameterFile again;
  // Compiled bytes that cannot be loaded as a parameter file count as different settings.
  if (load_parameter_file(compiled, compiled.size(), again)) return false;
  std::array<std::uint8_t, HEAD_SIZE> ours;
  std::array<std::uint8_t, HEAD_SIZE> theirs;
  // Both records are encoded by the same routine, so that fields of any type can be compared as
  // bytes by their offset and width.
  encode_head(again.record, ours);
  encode_head(file.record, theirs);
  for (const Setting& setting : settings_catalogue()) {
    const std::size_t at = setting.field.offset;
    if (!std::equal(ours.begin() + at, ours.begin() + at + setting.field.width,
                    theirs.begin() + at)) {
      return false;
    }
    if (const auto slot = slot_of(setting)) {
      if (std::string_view(slot_text(again, *slot)) != slot_text(file, *slot)) return false;
    }
  }
  // The reserved bytes are compared apart from the catalogue's settings; a difference in them
  // counts too, although no statement sets them.
  for (const ReservedRange& range : reserved_ranges()) {
    const auto begin = static_cast<std::ptrdiff_t>(range.offset);
    const auto end = static_cast<std::ptrdiff_t>(range.offset + range.length);
    if (!std::equal(ours.begin() + begin, ours.begin() + end, theirs.begin() + begin)) return false;
  }
  return true;
}

bool compiles_back(std::string_view control, const ParameterFile& file) {
  const auto compiled = compile_in_memory(control);
  // A control text that does not compile gives false, just like one that compiles to other bytes.
  return compiled && is_same_file(*compiled, file);
}

}  // namespace tarn
