// The edit of a control file in place. The check's own reading finds where each setting is given
// (the observer sees every statement with the spans of its values); a statement to be set is read
// by the same code as a one-line control file, which tells what it sets and where its value lies;
// the edit is a list of splices of the old bytes, and the bytes they give are read again and
// compared with the old ones, setting by setting, before they are handed back.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"
#include "common/text_bytes.h"
#include "language/edit_engine/edit_messages.h"
#include "language/edit_engine/editor.h"
#include "language/report_text.h"
#include "language/text_reader.h"
#include "platform/code_page.h"

namespace tarn::edit_engine {
namespace {

bool has_high_byte(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; });
}

bool is_valid_utf8(std::string_view text) {
  const auto* at = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* const end = at + text.size();
  while (at < end) {
    const Utf8Character character = utf8_character(at, end);
    if (character.state != Utf8::whole) return false;
    at += character.length;
  }
  return true;
}

}  // namespace

EditOutcome Editor::run(std::span<const Edit> edits) {
  for (std::size_t order = 0; order < edits.size(); ++order) interpret(edits[order], order);
  if (refused_ || !edited_once()) return std::move(outcome_);
  old_ = read_control(control_, kept_, options_);
  for (const SetRequest& request : sets_) plan_set(request);
  for (const UnsetRequest& request : unsets_) plan_unset(request);
  if (refused_) return std::move(outcome_);
  std::stable_sort(planned_.begin(), planned_.end(), [](const Planned& a, const Planned& b) {
    return a.splice.begin != b.splice.begin ? a.splice.begin < b.splice.begin
                                            : a.splice.end < b.splice.end;
  });
  join_added_lines();
  note_already_and_earlier_lines();
  if (planned_.empty()) {
    report_forced_warnings(outcome_.findings.size());
    outcome_.bytes = std::string(control_);
    return std::move(outcome_);
  }
  if (!splices_apart() || !line_lengths_kept()) return std::move(outcome_);
  std::string edited = apply_splices();
  const auto parameters = parameters_of(edited);
  if (!parameters || !others_unchanged(*parameters) || !targets_reached(*parameters)) {
    return std::move(outcome_);
  }
  if (!warn_about_edited_lines(edited)) return std::move(outcome_);
  report_changes(*parameters);
  for (const Planned& planned : planned_) outcome_.splices.push_back(planned.splice);
  outcome_.bytes = std::move(edited);
  return std::move(outcome_);
}

// ----- Findings

void Editor::add(FindingKind kind, std::int64_t line, std::size_t column, std::string message) {
  Finding finding = finding_of(kind);
  finding.place = {line, column, column};
  finding.message = std::move(message);
  outcome_.findings.push_back(std::move(finding));
}

void Editor::refuse(FindingKind kind, std::int64_t line, std::size_t column, std::string message) {
  refused_ = true;
  add(kind, line, column, std::move(message));
}

void Editor::refuse(FindingKind kind, std::string message) {
  refuse(kind, 0, 0, std::move(message));
}

// A statement as given, as a refusal echoes it: every control character (C0, DEL, and in a
// statement read as UTF-8 the C1 controls U+0080 to U+009F) as \xNN, never raw, since a
// terminal would act on it. DOS bytes from 128 on are characters, and stay so.
std::string Editor::echoed(std::string_view given) const {
  std::string dos(given);
  if (statement_characters(given, options_.characters) == StatementCharacters::utf8) {
    // On a stream that is not UTF-8 every \xNN stands for a DOS byte: a statement read as UTF-8
    // is echoed as the DOS bytes it becomes, where it has them.
    const DosText converted = dos_from_utf8(given);
    if (options_.texts == DosTextForm::utf8 || !converted.bytes) return echoed_utf8(given);
    dos = *converted.bytes;
  }
  given = dos;
  std::string text;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(given.data());
  for (std::size_t i = 0; i < given.size(); ++i) {
    const std::uint8_t byte = bytes[i];
    const bool escaped =
        byte < 32 || byte == 127 || starts_an_escape(bytes + i, bytes + given.size());
    text += escaped ? escaped_byte(byte) : std::string(1, static_cast<char>(byte));
  }
  return options_.texts == DosTextForm::utf8 ? platform::dos_text_in_utf8(text) : text;
}

std::string Editor::quoted(std::string_view dos) const {
  const std::string plain = shown(dos);
  return options_.texts == DosTextForm::utf8 ? platform::dos_text_in_utf8(plain) : plain;
}

// A stretch of the file in DOS characters.
std::string Editor::dos_text(std::string_view bytes) const {
  if (!utf8_) return std::string(bytes);
  return dos_from_utf8(bytes).bytes.value_or(std::string(bytes));
}

// ----- The edits as given

void Editor::interpret(const Edit& edit, std::size_t order) {
  if (edit.kind == EditKind::set) {
    interpret_set(edit.text, order);
  } else {
    interpret_unset(edit.text, order);
  }
}

// The statement in DOS characters, or nothing once it is refused.
std::optional<std::string> Editor::statement_in_dos(const std::string& given) {
  const std::string echoed_given = echoed(given);
  std::string dos = given;
  const StatementCharacters characters = statement_characters(given, options_.characters);
  if (options_.characters == StatementCharacters::utf8_where_valid && has_high_byte(given)) {
    add(FindingKind::statement_read_as, 0, 0,
        formatted(characters == StatementCharacters::utf8 ? statement_read_as_utf8_format
                                                          : statement_read_as_dos_format,
                  echoed_given.c_str()));
  }
  if (characters == StatementCharacters::utf8) {
    const DosText converted = dos_from_utf8(given);
    if (!converted.bytes && converted.missing.empty()) {
      refuse(FindingKind::statement_not_utf8,
             formatted(statement_not_utf8_format, echoed_given.c_str()));
      return std::nullopt;
    }
    if (!converted.bytes) {
      refuse(FindingKind::statement_character,
             formatted(statement_character_format, echoed_given.c_str(),
                       echoed_utf8(converted.missing).c_str()));
      return std::nullopt;
    }
    dos = *converted.bytes;
  }
  for (const char c : dos) {
    if (static_cast<std::uint8_t>(c) < 32 && c != '\t') {
      refuse(FindingKind::statement_control,
             formatted(statement_control_format, echoed_given.c_str()));
      return std::nullopt;
    }
  }
  if (dos.size() > PIECE_LIMIT) {
    refuse(FindingKind::statement_long,
           formatted(statement_long_format, echoed_given.c_str(), dos.size()));
    return std::nullopt;
  }
  return dos;
}

void Editor::interpret_set(const std::string& given, std::size_t order) {
  const auto dos = statement_in_dos(given);
  if (!dos) return;
  SetRequest request;
  request.order = order;
  request.given = given;
  request.text = utf8_ ? platform::dos_text_in_utf8(*dos) : *dos;
  request.alone = read_lone_statement(request.text, utf8_, 0, options_);
  const std::string echoed_given = echoed(given);
  if (!request.alone.errors.empty()) {
    refuse_for_fault(request.given, request.alone.errors.front());
    return;
  }
  if (!request.alone.record || request.alone.record->set_count == 0) {
    refuse(FindingKind::statement_sets_nothing,
           formatted(statement_sets_nothing_format, echoed_given.c_str()));
    return;
  }
  request.settings = settings_of(*request.alone.record);
  for (const std::size_t setting : request.settings) {
    kept_.recent[setting] = true;
    const SettingKind kind = setting_at_row(setting).kind;
    note_edited(setting, kind == SettingKind::attribute_bits || kind == SettingKind::flag);
  }
  sets_.push_back(std::move(request));
}

// Each setting is edited once; a flag may be switched on, and bits added, by several statements.
void Editor::note_edited(std::size_t setting, bool adds_up) {
  if (changed_[setting] && !(adds_up && added_up_[setting])) {
    refuse(FindingKind::edited_twice, formatted(edited_twice_format, setting_at_row(setting).key));
  }
  changed_[setting] = true;
  added_up_[setting] = adds_up;
}

bool Editor::edited_once() const {
  return std::any_of(changed_.begin(), changed_.end(), [](bool changed) { return changed; });
}

void Editor::interpret_unset(const std::string& given, std::size_t order) {
  UnsetRequest request;
  request.order = order;
  request.given = given;
  const Setting* setting = find_setting(given);
  const std::size_t dot = given.rfind('.');
  if (setting == nullptr && dot != std::string::npos) {
    if (const Setting* owner = find_setting(given.substr(0, dot))) {
      if (!attribute_of(*owner, given.substr(dot + 1), request)) return;
      setting = owner;
    }
  }
  if (setting == nullptr) {
    refuse_unknown_key(given);
    return;
  }
  if (!is_settable(*setting)) {
    refuse(FindingKind::read_only, formatted(read_only_format, setting->key));
    return;
  }
  request.setting = setting_index(*setting);
  kept_.whole[request.setting] = true;
  note_edited(request.setting, false);
  unsets_.push_back(std::move(request));
}

bool Editor::attribute_of(const Setting& owner, std::string word, UnsetRequest& request) {
  if (owner.kind != SettingKind::attribute_bits) {
    refuse(FindingKind::no_bits, formatted(no_bits_format, owner.key, owner.key));
    return false;
  }
  std::replace(word.begin(), word.end(), ' ', '_');
  word = ascii_lowered(word);
  std::vector<std::string> names;
  for (const AttributeWord& attribute : attributes_) {
    if (attribute.name == word) {
      request.attribute = attribute;
      return true;
    }
    names.push_back(attribute.name);
  }
  refuse(FindingKind::no_attribute,
         formatted(no_attribute_format, echoed(word).c_str(), owner.key, listed(names).c_str()));
  return false;
}

// The keys that a name that is none could mean: those it begins, those of its statement word,
// and those it is near.
void Editor::refuse_unknown_key(const std::string& name) {
  std::vector<std::string> keys;
  const std::string lower = ascii_lowered(name);
  for (const Setting& setting : settings_catalogue()) {
    if (!is_settable(setting)) continue;
    const std::string_view key = setting.key;
    const std::string_view words = setting.words;
    const bool begins = key.size() > lower.size() && key.starts_with(lower) &&
                        (key[lower.size()] == '_' || key[lower.size()] == '.');
    const bool statement = ascii_lowered(words.substr(0, words.find(' '))) == lower;
    if (begins || statement || edit_distance(lower, key) <= 2) keys.emplace_back(key);
  }
  if (keys.empty()) {
    refuse(FindingKind::no_key, formatted(no_key_at_all_format, echoed(name).c_str()));
  } else {
    refuse(FindingKind::no_key,
           formatted(no_key_format, echoed(name).c_str(), listed(keys).c_str()));
  }
}

}  // namespace tarn::edit_engine

namespace tarn {

StatementCharacters statement_characters(std::string_view text, StatementCharacters rule) {
  if (rule != StatementCharacters::utf8_where_valid) return rule;
  return edit_engine::has_high_byte(text) && edit_engine::is_valid_utf8(text)
             ? StatementCharacters::utf8
             : StatementCharacters::dos;
}

EditOutcome edit_control_file(std::string_view control, std::span<const Edit> edits,
                              const EditOptions& options) {
  edit_engine::Editor editor(control, options);
  EditOutcome outcome = editor.run(edits);
  if (!outcome.bytes && !has_error(outcome.findings)) outcome.bytes = std::string(control);
  return outcome;
}

}  // namespace tarn
