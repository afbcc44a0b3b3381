// The keys of the setup: each view's keys, the forms' rules of what may be typed or chosen, and
// the edits they make.
#include "setup/model.h"

#include <algorithm>
#include <cctype>

#include "common/text_bytes.h"
#include "platform/code_page.h"

namespace tarn::setup {
namespace {

// What q says on a terminal too small to draw while changes are unsaved.
constexpr const char* CHANGES_WAIT =
    "Unsaved changes wait: make the terminal larger to save or discard them";

// Turns a key press into the next state and a request for the caller. `press` hands the state to
// the function of the view on top of `state.views`, a stack with the topic menu at its bottom;
// lists and forms refer to settings by their index in `state.values`. Changes never touch those
// values: they gather in `state.edits`, at most one a setting, and forms open on the edited value
// if there is one. The work on files is left to requests, whose results come back through
// `with_plan`, `after_save`, `with_file_lookup` and `with_values`.
int body_rows(const SetupState& state) { return std::max(1, state.rows - 5); }

// Finds the edit by the identity of its setting, not by its key's text. The pointer leads into
// `state.edits`, so it must not be kept across a change of that list.
const Edit* edit_of(const SetupState& state, std::size_t index) {
  for (const Edit& edit : state.edits) {
    if (edit.setting == state.values[index].setting) return &edit;
  }
  return nullptr;
}

// An edit not yet saved wins over the control file's value, so a form opened again starts from
// what was last entered.
std::int32_t current_number(const SetupState& state, std::size_t index) {
  const Edit* edit = edit_of(state, index);
  return edit != nullptr ? edit->number : state.values[index].number;
}

std::string current_text(const SetupState& state, std::size_t index) {
  const Edit* edit = edit_of(state, index);
  return edit != nullptr ? edit->text : state.values[index].text;
}

// Keeps the edit, in place of an earlier one of the same setting; an edit back to the value that
// the control file gives already is no edit.
void keep_edit(SetupState& state, std::size_t index, Edit edit) {
  const SettingValue& value = state.values[index];
  // The old edit goes before the comparison: with 5 in the file, an edit to 7 and then one to 5
  // leaves no edit at all.
  std::erase_if(state.edits, [&](const Edit& e) { return e.setting == value.setting; });
  if (edit.number != value.number || edit.text != value.text) state.edits.push_back(edit);
}

// An edit without statements: the setting returns to its default by having no line, not by a line
// that states the default.
Edit unset_edit(const Setting& setting) {
  return {&setting, {}, shown_default(setting), setting.default_value, ""};
}

// Moves a list's cursor by the key; false when the key is not one that moves it.
bool move_cursor(int& cursor, int count, Key key, int page) {
  // An empty list has 0 as its last position too, so the cursor never becomes negative. With 12
  // rows, a page of 20 down from row 9 stops at 11.
  const int last = std::max(0, count - 1);
  switch (key.code) {
    case KeyCode::up:
      cursor = std::max(0, cursor - 1);
      return true;
    case KeyCode::down:
      cursor = std::min(last, cursor + 1);
      return true;
    case KeyCode::page_up:
      cursor = std::max(0, cursor - page);
      return true;
    case KeyCode::page_down:
      cursor = std::min(last, cursor + page);
      return true;
    case KeyCode::home:
      cursor = 0;
      return true;
    case KeyCode::end:
      cursor = last;
      return true;
    default:
      return false;
  }
}

// Sets the text and its warning flag together, so a warning's look does not stay on for the next
// message; an empty text clears the line.
void say(SetupState& state, std::string message, bool warning = false) {
  state.message = std::move(message);
  state.message_is_warning = warning;
}

// The rows are indexes into `state.values`, in the order of the values, so the list has to be
// built anew when the values are replaced.
SettingList topic_list(const SetupState& state, int topic) {
  SettingList list;
  list.topic = topic;
  list.heading = topic_headings[static_cast<std::size_t>(topic)];
  for (std::size_t i = 0; i < state.values.size(); ++i) {
    if (static_cast<int>(state.values[i].setting->topic) == topic) list.rows.push_back(i);
  }
  return list;
}

// The choices of a form: those of the catalogue's lists, or a flag's two positions.
std::vector<Choice> form_choices(const Setting& setting) {
  // On stands first: a flag whose number is 1 opens with the cursor at 0, one whose number is 0
  // with the cursor at 1.
  if (form_kind(setting) == FormKind::flag) return {{"on", "", 1}, {"off", "", 0}};
  const std::span<const Choice> choices = choices_of(setting);
  return {choices.begin(), choices.end()};
}

// A code that is not in the list gives position 0, so the form opens on its first choice instead
// of failing.
int choice_position(const std::vector<Choice>& choices, std::int32_t code) {
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].code == code) return static_cast<int>(i);
  }
  return 0;
}

void open_form(SetupState& state, std::size_t index) {
  const Setting& setting = *state.values[index].setting;
  Form form;
  form.index = index;
  form.kind = form_kind(setting);
  const std::int32_t number = current_number(state, index);
  switch (form.kind) {
    case FormKind::not_edited:
      say(state, std::string("`") + setting.key + "': no statement sets it", true);
      return;
    case FormKind::flag:
    case FormKind::choice:
    case FormKind::method:
      form.cursor = choice_position(form_choices(setting), number);
      form.method = number;
      form.input = line_at_end(current_text(state, index));
      break;
    case FormKind::bits:
      form.bits = static_cast<std::uint16_t>(number);
      break;
    case FormKind::number:
      form.input = line_at_end(std::to_string(number));
      break;
    case FormKind::text:
    case FormKind::file_name:
      form.input = line_at_end(current_text(state, index));
      form.replaces = false;
      break;
  }
  say(state, "");
  state.views.emplace_back(form);
}

// The form must be the view on top. The edit comes by value because its text is often taken from
// the form, which the pop destroys.
void close_form(SetupState& state, std::size_t index, Edit edit) {
  keep_edit(state, index, std::move(edit));
  state.views.pop_back();
  say(state, "");
}

// Saving starts with a plan: this writes nothing, and the save itself is requested by Enter in the
// plan's view.
Step ask_to_save(SetupState state) {
  if (state.edits.empty()) {
    say(state, "Nothing to save: no setting has been changed");
    return {std::move(state), Request::none};
  }
  return {std::move(state), Request::plan};
}

// Without edits there is nothing to lose, so it quits at once; otherwise the answer to the
// question decides.
Step ask_to_leave(SetupState state) {
  if (state.edits.empty()) return {std::move(state), Request::quit};
  state.views.emplace_back(
      Question{QuestionKind::save_before_leaving,
               {"Save the changes before leaving?", "", "y  save them, then leave",
                "n  leave without saving", "Esc  stay"}});
  return {std::move(state), Request::none};
}

// The keys that every list shares: search, save, leave.
bool list_key(SetupState& state, Key key, Step& step) {
  // On true the state has been moved into `step`, and the caller must return that step. On false
  // the state is untouched, so the caller can still return it.
  if (key.code != KeyCode::character) return false;
  switch (key.character) {
    case U'/':
      state.views.emplace_back(SearchPrompt{});
      say(state, "");
      step = {std::move(state), Request::none};
      return true;
    case U's':
      step = ask_to_save(std::move(state));
      return true;
    case U'q':
      step = ask_to_leave(std::move(state));
      return true;
    default:
      return false;
  }
}

Step press_topics(SetupState state, Key key) {
  TopicMenu& menu = std::get<TopicMenu>(state.views.back());
  if (move_cursor(menu.cursor, static_cast<int>(TOPIC_COUNT), key, body_rows(state))) {
    return {std::move(state), Request::none};
  }
  if (key.code == KeyCode::enter || key.code == KeyCode::right) {
    const int topic = menu.cursor;
    state.views.emplace_back(topic_list(state, topic));
    say(state, "");
    return {std::move(state), Request::none};
  }
  // A stray Esc never leaves: q does.
  if (key.code == KeyCode::escape || key.code == KeyCode::left) {
    say(state, "At the topics: q leaves TarnSetup");
    return {std::move(state), Request::none};
  }
  Step step;
  if (list_key(state, key, step)) return step;
  return {std::move(state), Request::none};
}

Step press_settings(SetupState state, Key key) {
  SettingList& list = std::get<SettingList>(state.views.back());
  const int count = static_cast<int>(list.rows.size());
  // The page is one row shorter than the body: a screen of 25 rows has a body of 20 and moves by
  // 19.
  if (move_cursor(list.cursor, count, key, body_rows(state) - 1)) {
    return {std::move(state), Request::none};
  }
  const bool has_row = count > 0;
  // The 0 for an empty list is a filler and names no setting; `has_row` guards each use of the
  // index.
  const std::size_t index = has_row ? list.rows[static_cast<std::size_t>(list.cursor)] : 0;
  switch (key.code) {
    case KeyCode::enter:
    case KeyCode::right:
      if (has_row) open_form(state, index);
      return {std::move(state), Request::none};
    case KeyCode::escape:
    case KeyCode::left:
      state.views.pop_back();
      say(state, "");
      return {std::move(state), Request::none};
    case KeyCode::tab:
    case KeyCode::back_tab:
      // A topic below 0 marks a list that belongs to no topic, and Tab has no neighbour to go to
      // there.
      if (list.topic >= 0) {
        // Going back adds the count less one, so the remainder is never taken of a negative
        // number: with 6 topics, from 0 it gives (0 + 5) % 6 = 5.
        const int step = key.code == KeyCode::tab ? 1 : static_cast<int>(TOPIC_COUNT) - 1;
        const int topic = (list.topic + step) % static_cast<int>(TOPIC_COUNT);
        // The list is replaced in place, not pushed, so one Escape still returns to the menu
        // however many topics were passed through.
        state.views.back() = topic_list(state, topic);
        // The menu below follows along, so leaving the list puts the cursor on the topic shown
        // last.
        std::get<TopicMenu>(state.views.front()).cursor = topic;
      }
      return {std::move(state), Request::none};
    default:
      break;
  }
  if (key.code == KeyCode::character && key.character == U'?' && has_row) {
    state.views.emplace_back(Help{index});
    return {std::move(state), Request::none};
  }
  if (key.code == KeyCode::character && key.character == U'd' && has_row) {
    const Setting& setting = *state.values[index].setting;
    // The same refusal as in `open_form`: an edit of such a setting would have no statement to
    // write.
    if (!is_settable(setting)) {
      say(state, std::string("`") + setting.key + "': no statement sets it", true);
    } else {
      // `keep_edit` still compares this with the file's value, so a setting that is at its default
      // already gains no edit.
      keep_edit(state, index, unset_edit(setting));
      say(state, std::string("`") + setting.key + "' back to its default: its line goes");
    }
    return {std::move(state), Request::none};
  }
  Step step;
  if (list_key(state, key, step)) return step;
  return {std::move(state), Request::none};
}

Step press_search(SetupState state, Key key) {
  SearchPrompt& prompt = std::get<SearchPrompt>(state.views.back());
  switch (key.code) {
    case KeyCode::escape:
      state.views.pop_back();
      return {std::move(state), Request::none};
    case KeyCode::backspace:
      if (!prompt.query.empty()) prompt.query.pop_back();
      return {std::move(state), Request::none};
    case KeyCode::enter: {
      // The prompt goes with its view: the query is kept apart first.
      const std::string query = prompt.query;
      SettingList list;
      list.heading = "Settings found for \"" + query + "\"";
      list.rows = search_settings(state.values, query);
      state.views.pop_back();
      if (list.rows.empty()) {
        say(state, "No setting found for \"" + query + "\"", true);
      } else {
        state.views.emplace_back(std::move(list));
        say(state, "");
      }
      return {std::move(state), Request::none};
    }
    case KeyCode::character:
      if (key.character >= 0x20 && key.character < 0x7F && prompt.query.size() < 40) {
        prompt.query += static_cast<char>(key.character);
      }
      return {std::move(state), Request::none};
    default:
      return {std::move(state), Request::none};
  }
}

// A character typed into a text, a name or a command: refused when the DOS character set lacks it
// or the text is full.
void type_character(Form& form, char32_t character, std::size_t longest, bool is_name) {
  const std::optional<std::uint8_t> byte =
      character < 0x20 || character == 0x7F ? std::nullopt : platform::dos_byte(character);
  if (!byte) {
    std::string shown;
    platform::append_utf8(character < 0x20 ? U'?' : character, shown);
    form.refusal = "'" + shown + "' is not in the DOS character set";
    return;
  }
  if (is_name && *byte == ' ') {
    form.refusal = "a name ends at a blank: it holds none";
    return;
  }
  if (form.input.text.size() >= longest) {
    form.refusal = "at most " + std::to_string(longest) + " characters";
    return;
  }
  insert_byte(form.input, static_cast<char>(*byte));
  form.refusal.clear();
}

void type_digit(Form& form, char32_t character, const Setting& setting) {
  if (character < U'0' || character > U'9') {
    std::string shown;
    platform::append_utf8(character, shown);
    form.refusal = "only the digits 0 to 9: '" + shown + "' is not taken";
    return;
  }
  if (form.replaces) form.input = {};
  form.replaces = false;
  if (form.input.text.size() >= std::to_string(largest_typed(setting)).size()) {
    form.refusal = "a number from " + std::to_string(smallest_typed(setting)) + " to " +
                   std::to_string(largest_typed(setting));
    return;
  }
  if (form.input.text == "0" && form.input.cursor == 1) form.input = {};
  insert_byte(form.input, static_cast<char>(character));
  form.refusal.clear();
}

// Tells whether keys go into the text or move the cursor. A method's form changes sides: first a
// list, then, in its command step, a text.
bool edits_input(const Form& form) {
  return form.kind == FormKind::number || form.kind == FormKind::text ||
         form.kind == FormKind::file_name || (form.kind == FormKind::method && form.command_step);
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Enter in a form: the edit, or the reason it is refused, or a look-up first.
Step enter_form(SetupState state) {
  Form& form = std::get<Form>(state.views.back());
  const std::size_t index = form.index;
  const Setting& setting = *state.values[index].setting;
  switch (form.kind) {
    case FormKind::flag:
    case FormKind::choice: {
      const Choice choice = form_choices(setting)[static_cast<std::size_t>(form.cursor)];
      Edit edit{&setting, {}, shown_value(setting, choice.code, ""), choice.code, ""};
      if (form.kind == FormKind::flag ? choice.code != 0 : choice.words[0] != '\0') {
        edit.statements.push_back(statement_line(setting, choice.words));
      }
      close_form(state, index, std::move(edit));
      break;
    }
    case FormKind::method: {
      const Choice choice = form_choices(setting)[static_cast<std::size_t>(form.cursor)];
      if (choice.code == 0) {
        close_form(state, index, unset_edit(setting));
      } else if (!form.command_step) {
        form.command_step = true;
        form.method = choice.code;
        form.replaces = false;
        form.refusal.clear();
      } else {
        const std::string words =
            std::string(choice.words) + (form.input.text.empty() ? "" : " " + form.input.text);
        close_form(state, index,
                   {&setting,
                    {statement_line(setting, words)},
                    shown_value(setting, choice.code, form.input.text),
                    choice.code,
                    form.input.text});
      }
      break;
    }
    case FormKind::bits: {
      Edit edit{&setting, {}, shown_value(setting, form.bits, ""), form.bits, ""};
      for (const AttributeBit& bit : attribute_bits()) {
        if ((form.bits & bit.bit) != 0)
          edit.statements.push_back(statement_line(setting, bit.words));
      }
      close_form(state, index, std::move(edit));
      break;
    }
    case FormKind::number: {
      if (form.input.text.empty()) {
        close_form(state, index, unset_edit(setting));
        break;
      }
      const std::int32_t number = std::stoi(form.input.text);
      if (number < smallest_typed(setting) || number > largest_typed(setting)) {
        form.refusal = form.input.text + " is not a number from " +
                       std::to_string(smallest_typed(setting)) + " to " +
                       std::to_string(largest_typed(setting));
        break;
      }
      close_form(state, index,
                 {&setting,
                  {statement_line(setting, form.input.text)},
                  shown_value(setting, number, ""),
                  number,
                  ""});
      break;
    }
    case FormKind::text:
      if (form.input.text.empty()) {
        close_form(state, index, unset_edit(setting));
      } else {
        close_form(state, index,
                   {&setting,
                    {statement_line(setting, form.input.text)},
                    shown_value(setting, 0, form.input.text),
                    0,
                    form.input.text});
      }
      break;
    case FormKind::file_name: {
      if (form.input.text.empty()) {
        close_form(state, index, unset_edit(setting));
        break;
      }
      if (names_a_folder(setting) && form.input.text.back() != '\\') {
        form.refusal = "a folder's name ends with a backslash (\\)";
        break;
      }
      if (names_a_display_file(setting) && form.looked_up != form.input.text) {
        state.file_to_look_up = form.input.text;
        return {std::move(state), Request::look_up_file};
      }
      const std::string name = upper(form.input.text);
      close_form(
          state, index,
          {&setting, {statement_line(setting, name)}, shown_value(setting, 0, name), 0, name});
      break;
    }
    case FormKind::not_edited:
      break;
  }
  return {std::move(state), Request::none};
}

Step press_form(SetupState state, Key key) {
  Form& form = std::get<Form>(state.views.back());
  const Setting& setting = *state.values[form.index].setting;
  // Left moves a text field's cursor; in a list of choices it goes back, as Esc does.
  if (key.code == KeyCode::escape || (key.code == KeyCode::left && !edits_input(form))) {
    if (form.kind == FormKind::method && form.command_step) {
      form.command_step = false;
      form.refusal.clear();
    } else {
      state.views.pop_back();
      say(state, "");
    }
    return {std::move(state), Request::none};
  }
  if (key.code == KeyCode::enter) return enter_form(std::move(state));
  if (edits_input(form)) {
    if (edit_line(form.input, key)) {
      form.replaces = false;
      form.refusal.clear();
    } else if (key.code == KeyCode::character) {
      if (form.kind == FormKind::number) {
        type_digit(form, key.character, setting);
      } else if (form.kind == FormKind::method) {
        const Choice method = form_choices(setting)[static_cast<std::size_t>(form.cursor)];
        type_character(form, key.character, longest_command(setting, method), false);
      } else {
        type_character(form, key.character, longest_text(setting),
                       form.kind == FormKind::file_name);
      }
    }
    return {std::move(state), Request::none};
  }
  const int count = form.kind == FormKind::bits ? static_cast<int>(attribute_bits().size())
                                                : static_cast<int>(form_choices(setting).size());
  if (move_cursor(form.cursor, count, key, body_rows(state))) {
    form.refusal.clear();
    return {std::move(state), Request::none};
  }
  if (form.kind == FormKind::bits && key.code == KeyCode::character && key.character == U' ') {
    form.bits ^= attribute_bits()[static_cast<std::size_t>(form.cursor)].bit;
  }
  return {std::move(state), Request::none};
}

Step press_question(SetupState state, Key key) {
  // A copy, not a reference: the view is popped below, before the kind is read for the answer.
  const Question question = std::get<Question>(state.views.back());
  const bool yes =
      key.code == KeyCode::character && (key.character == U'y' || key.character == U'Y');
  const bool no =
      key.code == KeyCode::character && (key.character == U'n' || key.character == U'N');
  if (key.code == KeyCode::escape) {
    state.views.pop_back();
    return {std::move(state),
            question.kind == QuestionKind::save_before_leaving ? Request::none : Request::reload};
  }
  // Other keys leave the question standing, so a stray key cannot answer it.
  if (!yes && !no) return {std::move(state), Request::none};
  state.views.pop_back();
  switch (question.kind) {
    case QuestionKind::save_before_leaving:
      if (no) return {std::move(state), Request::quit};
      // Remembered across the plan and the save, until `after_save` turns it into a request to
      // quit.
      state.leave_after_save = true;
      return {std::move(state), Request::plan};
    case QuestionKind::reload_after_change:
      if (no) {
        say(state, "Not saved: the control file on the disk is not the one shown", true);
        return {std::move(state), Request::none};
      }
      return {std::move(state), Request::reload};
    case QuestionKind::retry_compile:
      // No still needs a reload: the control file has been saved and the edits cleared, but the
      // values in the state are those from before the save.
      return {std::move(state), yes ? Request::retry_compile : Request::reload};
  }
  return {std::move(state), Request::none};
}

// The answer to whether what the check warns about is written all the same: y writes it; n, Esc
// and Left go back to the changes, unsaved.
Step answer_warnings(SetupState state, Key key, bool back) {
  const bool yes =
      key.code == KeyCode::character && (key.character == U'y' || key.character == U'Y');
  const bool no =
      back || (key.code == KeyCode::character && (key.character == U'n' || key.character == U'N'));
  if (yes) return {std::move(state), Request::save_warned};
  if (no) {
    state.views.pop_back();
    state.leave_after_save = false;
    say(state, "Not saved: change what the check warns about, or save again and answer y", true);
  }
  return {std::move(state), Request::none};
}

Step press_plan(SetupState state, Key key) {
  PlanView& plan = std::get<PlanView>(state.views.back());
  // The warnings take a line or two each, the question three more.
  const int count = static_cast<int>(plan.lines.size() + plan.refusals.size() +
                                     2 * plan.warnings.size() + (plan.warnings.empty() ? 0 : 3));
  if (move_cursor(plan.top, std::max(1, count - body_rows(state) + 3), key, body_rows(state))) {
    return {std::move(state), Request::none};
  }
  const bool back = key.code == KeyCode::escape || key.code == KeyCode::left;
  if (!plan.warnings.empty()) return answer_warnings(std::move(state), key, back);
  if (back) {
    state.views.pop_back();
    state.leave_after_save = false;
    return {std::move(state), Request::none};
  }
  if (key.code == KeyCode::enter && plan.refusals.empty()) {
    return {std::move(state), Request::save};
  }
  return {std::move(state), Request::none};
}

// The statements of the catalogue's words, without a remark such as "(trace also sets it)".
std::vector<std::string> statements_of(const Setting& setting) {
  std::vector<std::string> statements;
  std::string_view words = setting.words;
  words = words.substr(0, words.find(" ("));
  while (!words.empty()) {
    const std::size_t comma = words.find(", ");
    const std::string statement = ascii_lowered(words.substr(0, comma));
    words = comma == std::string_view::npos ? "" : words.substr(comma + 2);
    // "modem com1/com2": the last word's alternatives, each a statement.
    const std::size_t last_word = statement.rfind(' ') + 1;
    std::string_view alternatives = std::string_view(statement).substr(last_word);
    while (true) {
      const std::size_t slash = alternatives.find('/');
      statements.push_back(statement.substr(0, last_word) +
                           std::string(alternatives.substr(0, slash)));
      if (slash == std::string_view::npos) break;
      alternatives = alternatives.substr(slash + 1);
    }
  }
  return statements;
}

std::string label_of(const Setting& setting) {
  std::string label = ascii_lowered(setting.chart_label);
  label.erase(label.find_last_not_of(". ") + 1);
  return label;
}

// How well a setting matches: 0 exactly, 1 at the start of its key or a statement, 2 within its
// key, statements or chart label, 3 not at all.
int match_rank(const Setting& setting, const std::string& query) {
  // The key is compared as it stands, while statements and label are put in lower case; the query
  // must come in lower case, as `search_settings` makes it.
  const std::string key = setting.key;
  const std::vector<std::string> statements = statements_of(setting);
  const std::string label = label_of(setting);
  if (key == query || label == query ||
      std::find(statements.begin(), statements.end(), query) != statements.end()) {
    return 0;
  }
  const auto begins = [&](const std::string& text) { return text.starts_with(query); };
  // The label is left out here: a query that merely starts the label ranks 2, through the test
  // below.
  if (begins(key) || std::any_of(statements.begin(), statements.end(), begins)) return 1;
  const auto holds = [&](const std::string& text) { return text.find(query) != std::string::npos; };
  if (holds(key) || holds(label) || std::any_of(statements.begin(), statements.end(), holds)) {
    return 2;
  }
  return 3;
}

// The list of the keys over a screen: Esc or F1 leaves it, other keys wait.
Step press_keys_help(SetupState state, Key key) {
  if (key.code == KeyCode::escape || key.code == KeyCode::f1) state.views.pop_back();
  return {std::move(state), Request::none};
}

std::string parameter_file_named(const SaveOutcome& outcome) {
  return outcome.parameter_file.empty() ? "the parameter file" : outcome.parameter_file;
}

// A key on a terminal too small to draw: no menu, form or question is seen, so none takes it.
Step press_unseen(SetupState state, Key key) {
  if (key.code != KeyCode::character || key.character != U'q') {
    return {std::move(state), Request::none};
  }
  if (state.edits.empty()) return {std::move(state), Request::quit};
  say(state, CHANGES_WAIT, true);
  return {std::move(state), Request::none};
}

}  // namespace

std::vector<std::size_t> search_settings(const std::vector<SettingValue>& values,
                                         std::string_view query) {
  std::string wanted = ascii_lowered(query);
  wanted.erase(0, wanted.find_first_not_of(' '));
  wanted.erase(wanted.find_last_not_of(' ') + 1);
  std::vector<std::size_t> found;
  if (wanted.empty()) return found;
  for (int rank = 0; rank < 3; ++rank) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (match_rank(*values[i].setting, wanted) == rank) found.push_back(i);
    }
  }
  return found;
}

SetupState start_state(std::string title, std::vector<SettingValue> values, int rows, int columns,
                       std::string message) {
  SetupState state;
  state.title = std::move(title);
  state.values = std::move(values);
  // The menu goes in first and stays: `press` takes the last view without a test for an empty
  // stack, and `with_values` expects the menu at the front.
  state.views.emplace_back(TopicMenu{});
  state.rows = rows;
  state.columns = columns;
  say(state, std::move(message), true);
  return state;
}

bool screen_fits(const SetupState& state) {
  return state.rows >= SMALLEST_ROWS && state.columns >= SMALLEST_COLUMNS;
}

Step press(SetupState state, Key key) {
  if (!screen_fits(state)) return press_unseen(std::move(state), key);
  View& view = state.views.back();
  if (std::holds_alternative<KeysHelp>(view)) return press_keys_help(std::move(state), key);
  if (key.code == KeyCode::f1) {
    state.views.emplace_back(KeysHelp{});
    return {std::move(state), Request::none};
  }
  if (std::holds_alternative<TopicMenu>(view)) return press_topics(std::move(state), key);
  if (std::holds_alternative<SettingList>(view)) return press_settings(std::move(state), key);
  if (std::holds_alternative<SearchPrompt>(view)) return press_search(std::move(state), key);
  if (std::holds_alternative<Form>(view)) return press_form(std::move(state), key);
  if (std::holds_alternative<Question>(view)) return press_question(std::move(state), key);
  if (std::holds_alternative<PlanView>(view)) return press_plan(std::move(state), key);
  // Help: any key leaves it.
  state.views.pop_back();
  return {std::move(state), Request::none};
}

SetupState resized(SetupState state, int rows, int columns) {
  state.rows = rows;
  state.columns = columns;
  // Large enough again: the changes no longer wait for it.
  if (screen_fits(state) && state.message == CHANGES_WAIT) say(state, "");
  return state;
}

SetupState with_plan(SetupState state, std::vector<std::string> lines,
                     std::vector<std::string> refusals, std::vector<std::string> warnings) {
  if (!refusals.empty()) state.leave_after_save = false;
  state.views.emplace_back(PlanView{std::move(lines), std::move(refusals), 0, std::move(warnings)});
  return state;
}

Step after_save(SetupState state, const SaveOutcome& outcome) {
  if (std::holds_alternative<PlanView>(state.views.back())) state.views.pop_back();
  const bool leave = state.leave_after_save;
  state.leave_after_save = false;
  switch (outcome.status) {
    case SaveStatus::saved:
      state.edits.clear();
      say(state,
          "Saved " + state.title + "; " +
              (outcome.parameter_file.empty() ? "the parameter file was not replaced (--no-compile)"
                                              : outcome.parameter_file + " was replaced"));
      return {std::move(state), leave ? Request::quit : Request::reload};
    case SaveStatus::not_compiled:
      state.edits.clear();
      say(state,
          "Saved " + state.title + "; " + parameter_file_named(outcome) +
              " was not replaced, the control file does not compile: " + outcome.reason,
          true);
      return {std::move(state), leave ? Request::quit : Request::reload};
    case SaveStatus::control_file_changed:
      state.views.emplace_back(
          Question{QuestionKind::reload_after_change,
                   {state.title + " changed on the disk since it was opened: nothing was saved.",
                    "", "y  open it again (the changes made here are lost)",
                    "n  keep the changes here, unsaved"}});
      return {std::move(state), Request::none};
    case SaveStatus::parameter_not_replaced:
      state.edits.clear();
      state.views.emplace_back(
          Question{QuestionKind::retry_compile,
                   {state.title + " is saved; the parameter file was not replaced:", outcome.reason,
                    "", "y  compile again", "n  leave the parameter file as it is"}});
      return {std::move(state), Request::none};
    case SaveStatus::failed:
      say(state, "Nothing was saved: " + outcome.reason, true);
      return {std::move(state), Request::none};
  }
  return {std::move(state), Request::none};
}

SetupState with_values(SetupState state, std::vector<SettingValue> values) {
  state.values = std::move(values);
  state.edits.clear();
  // The lists and forms point into the old values; the topic menu stays, and the topic open.
  const TopicMenu menu = std::get<TopicMenu>(state.views.front());
  // The topmost list with a topic wins. Search results have no place in the new values and are
  // dropped, as are open forms.
  int topic = -1;
  for (const View& view : state.views) {
    if (const auto* list = std::get_if<SettingList>(&view); list != nullptr && list->topic >= 0) {
      topic = list->topic;
    }
  }
  state.views.clear();
  state.views.emplace_back(menu);
  if (topic >= 0) state.views.emplace_back(topic_list(state, topic));
  return state;
}

SetupState with_file_lookup(SetupState state, const FileLookup& lookup) {
  if (!std::holds_alternative<Form>(state.views.back())) return state;
  Form& form = std::get<Form>(state.views.back());
  form.looked_up = state.file_to_look_up;
  state.file_to_look_up.clear();
  if (lookup.found) {
    const std::size_t index = form.index;
    const Setting& setting = *state.values[index].setting;
    const std::string name = upper(form.input.text);
    close_form(state, index,
               {&setting, {statement_line(setting, name)}, shown_value(setting, 0, name), 0, name});
    return state;
  }
  form.lookup_result =
      lookup.host_path.empty() ? lookup.reason : "not found: looked for " + lookup.host_path;
  form.refusal = "Enter again keeps the name all the same";
  return state;
}

}  // namespace tarn::setup
