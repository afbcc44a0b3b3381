// Drawing the setup's state into a grid: the title, the view on top, the message line and the
// status line that names the keys.
#include <algorithm>

#include "setup/model.h"

namespace tarn::setup {
namespace {

// Row 0 holds the title, row 1 the view's heading and row 2 at most the second line of a form's
// description, so the body starts at row 3.
constexpr int BODY_TOP = 3;
constexpr int KEY_COLUMN = 5;
constexpr int KEY_WIDTH = 30;
// One column stays blank after the key. The key fills columns 5 to 34, so the value starts at 36
// and has 43 columns on an 80-column terminal. Columns 1 to 3 are left for the marks of
// `draw_setting_row`.
constexpr int VALUE_COLUMN = KEY_COLUMN + KEY_WIDTH + 1;
constexpr int FORM_COLUMN = 3;

// The last two rows are kept for the message line and the status line. With 24 rows the body runs
// from row 3 to row 21, which makes `body_height` 19.
int body_end(const SetupState& state) { return state.rows - 2; }  // the row after the body
int body_height(const SetupState& state) { return body_end(state) - BODY_TOP; }

// The first row of a list shown so that the cursor is on the screen.
int first_shown(int cursor, int height) { return cursor < height ? 0 : cursor - height + 1; }

// Breaks a text at its blanks, filling each line as far as it goes. At width 7, "one two three"
// gives "one two" (3 + 1 + 3 fits exactly) and "three". A word longer than the width is not split
// but gets a line of its own, and an empty text gives no line at all, which callers have to allow
// for. Widths are counted in bytes, so a text with multi-byte characters breaks earlier than its
// columns would need.
std::vector<std::string> wrapped(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    // A run of blanks inside a line survives, because each extra blank counts as an empty word;
    // blanks at the start of a line are dropped.
    if (!line.empty()) line += ' ';
    line += word;
    text = blank == std::string_view::npos ? "" : text.substr(blank + 1);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The characters of a UTF-8 text: its bytes but those that go on a character.
int utf8_length(std::string_view text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Finds the pending edit by its setting, since `edits` is not in the order of `values`. At most
// one edit is kept for a setting, so the first match is the one. The pointer leads into
// `state.edits` and holds only while that vector is unchanged; null means that the opened value
// still stands.
const Edit* edit_of(const SetupState& state, std::size_t index) {
  for (const Edit& edit : state.edits) {
    if (edit.setting == state.values[index].setting) return &edit;
  }
  return nullptr;
}

// The text to show for a setting: a pending edit wins over the value read from the control file,
// so each view shows the edits before they are saved.
std::string shown_now(const SetupState& state, std::size_t index) {
  const Edit* edit = edit_of(state, index);
  return edit != nullptr ? edit->shown : state.values[index].value;
}

// The same rule as `shown_now`, for the numeric code that `draw_choices` compares with its
// choices.
std::int32_t number_now(const SetupState& state, std::size_t index) {
  const Edit* edit = edit_of(state, index);
  return edit != nullptr ? edit->number : state.values[index].number;
}

// Without an edit the answer is the value's own `changed` flag. With one, the new text is compared
// with the default, so an edit that goes back to the default counts as no difference even though
// it is still unsaved.
bool differs_now(const SetupState& state, std::size_t index) {
  const Edit* edit = edit_of(state, index);
  return edit != nullptr ? edit->shown != state.values[index].default_value
                         : state.values[index].changed;
}

// A kind that no case covers gives an empty text, and `draw_help` then leaves the field out.
std::string kind_words(FormKind kind) {
  switch (kind) {
    case FormKind::flag:
      return "a switch";
    case FormKind::number:
      return "a number";
    case FormKind::choice:
      return "one of a list";
    case FormKind::method:
      return "a method and its command";
    case FormKind::bits:
      return "message attributes";
    case FormKind::text:
      return "a text";
    case FormKind::file_name:
      return "a file or folder name";
    case FormKind::not_edited:
      return "no statement sets it";
  }
  return "";
}

// What may be given, in one line.
std::string allowed_text(const Setting& setting) {
  switch (form_kind(setting)) {
    case FormKind::flag:
      return "on, or off (its line taken out)";
    case FormKind::number:
      return "a number from " + std::to_string(smallest_typed(setting)) + " to " +
             std::to_string(largest_typed(setting)) + ", digits only";
    case FormKind::choice:
    case FormKind::method: {
      std::string list;
      for (const Choice& choice : choices_of(setting)) {
        if (!list.empty()) list += ", ";
        // A method whose code is not 0 is listed by its words alone, because its command is typed
        // in a second step; code 0 and the plain choices use the shown form.
        list += form_kind(setting) == FormKind::method && choice.code != 0 ? choice.words
                                                                           : choice.shown;
      }
      return list;
    }
    case FormKind::bits:
      return "any of the attributes, one line each";
    case FormKind::text:
      return "at most " + std::to_string(longest_text(setting)) +
             " characters of the DOS character set";
    case FormKind::file_name:
      return "a DOS name of at most " + std::to_string(longest_text(setting)) +
             " characters, without blanks" + (names_a_folder(setting) ? ", ending with \\" : "");
    case FormKind::not_edited:
      return "nothing: no statement sets it";
  }
  return "";
}

void draw_title(Grid& grid, const SetupState& state) {
  paint_row(grid, 0, Look::status);
  put_text(grid, 0, 1, "TarnSetup", Look::status);
  // The title gets 12 columns less than the space up to column 56 would suggest from the left
  // edge: at 80 columns it has 44, from 12 to 55, so that a long file name cannot run into the
  // count of changes at the right.
  put_utf8_text(grid, 0, 12, state.title, Look::status, grid.columns - 36);
  if (!state.edits.empty()) {
    const std::string count = std::to_string(state.edits.size()) +
                              (state.edits.size() == 1 ? " unsaved change" : " unsaved changes");
    // Set from the right edge with one column left free: "12 unsaved changes" has 18 characters
    // and starts at column 61 of 80.
    put_text(grid, 0, grid.columns - 1 - static_cast<int>(count.size()), count, Look::status);
  }
}

void draw_status(Grid& grid, std::string_view keys) {
  paint_row(grid, grid.rows - 1, Look::status);
  put_text(grid, grid.rows - 1, 1, keys, Look::status);
}

// A message too long for its line takes the body's last row too, so that a finding's line and
// text after a save are read whole.
void draw_message(Grid& grid, std::string_view text, bool warning) {
  const Look look = warning ? Look::warning : Look::normal;
  const int width = grid.columns - 2;
  if (utf8_length(text) <= width) {
    put_utf8_text(grid, grid.rows - 2, 1, text, look, width);
    return;
  }
  const std::vector<std::string> lines = wrapped(text, width);
  for (int row = grid.rows - 3; row < grid.rows - 1; ++row) {
    for (int column = 0; column < grid.columns; ++column) grid.at(row, column) = Cell{};
  }
  put_utf8_text(grid, grid.rows - 3, 1, lines[0], look, width);
  std::string rest(text.substr(std::min(text.size(), lines[0].size())));
  rest.erase(0, rest.find_first_not_of(' '));
  put_utf8_text(grid, grid.rows - 2, 1, rest, look, width);
}

// Each topic's row is its number added to `BODY_TOP`, and the list does not scroll, so the number
// of topics has to stay within the body of the smallest terminal, 19 rows. The counts are made
// anew from the values at each drawing, with pending edits included.
void draw_topics(Grid& grid, const SetupState& state, const TopicMenu& menu) {
  put_text(grid, 1, 1, "Topics", Look::normal);
  for (int topic = 0; topic < static_cast<int>(TOPIC_COUNT); ++topic) {
    int count = 0;
    int changed = 0;
    for (std::size_t i = 0; i < state.values.size(); ++i) {
      if (static_cast<int>(state.values[i].setting->topic) != topic) continue;
      ++count;
      if (differs_now(state, i)) ++changed;
    }
    const int row = BODY_TOP + topic;
    const Look look = topic == menu.cursor ? Look::selected : Look::normal;
    // The look is set across the row first, so that the bar of the cursor also covers the gap
    // between the heading and the counts.
    if (look == Look::selected) {
      for (int column = 1; column < grid.columns - 1; ++column) grid.at(row, column).look = look;
    }
    put_text(grid, row, 3, topic_headings[static_cast<std::size_t>(topic)], look);
    const std::string counts =
        std::to_string(changed) + " of " + std::to_string(count) + " changed";
    // Aligned at the right: "3 of 12 changed" has 15 characters, so at 80 columns it starts at 63
    // and ends at 77.
    put_text(grid, row, grid.columns - 2 - static_cast<int>(counts.size()), counts, look);
  }
}

void draw_setting_row(Grid& grid, const SetupState& state, int row, std::size_t index,
                      bool selected) {
  const SettingValue& value = state.values[index];
  const bool changed = differs_now(state, index);
  // A row has one look, so the first that applies wins: the cursor, then a warning, then a
  // difference from the default. The marks below are set independently of it, so a selected row
  // still tells its other conditions.
  const Look look = selected                 ? Look::selected
                    : !value.warning.empty() ? Look::warning
                    : changed                ? Look::changed
                                             : Look::normal;
  for (int column = 1; column < grid.columns - 1; ++column) grid.at(row, column).look = look;
  // The marks have a column each and can stand together: + for an unsaved edit, * for a value
  // other than the default, ! for a warning. An edit back to the default shows + without *.
  if (edit_of(state, index) != nullptr) grid.at(row, 1).character = U'+';
  if (changed) grid.at(row, 2).character = U'*';
  if (!value.warning.empty()) grid.at(row, 3).character = U'!';
  put_text(grid, row, KEY_COLUMN, value.setting->key, look, KEY_WIDTH);
  put_dos_text(grid, row, VALUE_COLUMN, shown_now(state, index), look,
               grid.columns - 1 - VALUE_COLUMN);
}

void draw_settings(Grid& grid, const SetupState& state, const SettingList& list) {
  put_text(grid, 1, 1, list.heading, Look::normal, grid.columns - 2);
  const int height = body_height(state);
  // The list scrolls only as far as the cursor needs. With a height of 19 and the cursor at 25 the
  // first row shown is 7, which puts the cursor on the last body row.
  const int first = first_shown(list.cursor, height);
  for (int i = first; i < static_cast<int>(list.rows.size()) && i - first < height; ++i) {
    // `list.rows` holds indices into `state.values`, while `i` is the position in the list; the
    // cursor is compared with the position, not with the index.
    draw_setting_row(grid, state, BODY_TOP + i - first, list.rows[static_cast<std::size_t>(i)],
                     i == list.cursor);
  }
}

void draw_search(Grid& grid, const SetupState& state, const SearchPrompt& prompt) {
  put_text(grid, 1, 1, "Search the settings by key, statement words or chart line", Look::normal);
  const int end = put_text(grid, BODY_TOP, FORM_COLUMN, "/ " + prompt.query, Look::normal);
  // `put_text` gives back the column after what it wrote, and the typing mark goes there.
  put_text(grid, BODY_TOP, end, "_", Look::selected);
  // The search runs again at each drawing, since the prompt keeps only the query; the rows shown
  // therefore cannot lag behind what is typed or edited.
  const std::vector<std::size_t> found = search_settings(state.values, prompt.query);
  // Two rows go to the query and the blank row below it, which leaves 17 results on 24 rows.
  // Results beyond that are not drawn, and no row is selected, as the prompt has no cursor.
  const int height = body_height(state) - 2;
  for (int i = 0; i < static_cast<int>(found.size()) && i < height; ++i) {
    draw_setting_row(grid, state, BODY_TOP + 2 + i, found[static_cast<std::size_t>(i)], false);
  }
}

// The value now and the default, the first lines of every form.
int draw_form_head(Grid& grid, const SetupState& state, const Form& form) {
  const SettingValue& value = state.values[form.index];
  int column = put_text(grid, BODY_TOP, FORM_COLUMN, "Now: ", Look::normal);
  // The value may reach up to the middle of the screen and is cut there, so that the default
  // beside it keeps its room.
  column = put_dos_text(grid, BODY_TOP, column, shown_now(state, form.index), Look::normal,
                        grid.columns / 2 - column);
  // The default starts at the middle, or three columns after a value that came close to it. At 80
  // columns that is column 40 for a short value and 43 for one that fills its half.
  column =
      put_text(grid, BODY_TOP, std::max(column + 3, grid.columns / 2), "Default: ", Look::normal);
  put_dos_text(grid, BODY_TOP, column, value.default_value, Look::normal);
  // The row on which the form itself begins, with one blank row after the head.
  return BODY_TOP + 2;
}

void draw_choices(Grid& grid, const SetupState& state, const Form& form, int row) {
  const Setting& setting = *state.values[form.index].setting;
  std::vector<Choice> choices;
  if (form.kind == FormKind::flag) {
    // A switch gets its two choices here instead of from `choices_of`. The codes 1 and 0 are what
    // `number_now` is compared with, and the order fixes which one cursor positions 0 and 1 mean.
    choices = {{"on", "", 1}, {"off", "", 0}};
  } else {
    const std::span<const Choice> list = choices_of(setting);
    choices.assign(list.begin(), list.end());
  }
  const std::int32_t now = number_now(state, form.index);
  // The form starts below its head, so its list has fewer rows than the body: from row 5 on a
  // 24-row terminal, 17.
  const int height = body_end(state) - row;
  const int first = first_shown(form.cursor, height);
  for (int i = first; i < static_cast<int>(choices.size()) && i - first < height; ++i) {
    const Choice& choice = choices[static_cast<std::size_t>(i)];
    const Look look = i == form.cursor ? Look::selected : Look::normal;
    const int at = row + i - first;
    // The mark follows the value in force, a pending edit included, and not the cursor: moving up
    // and down leaves (*) where it is.
    const std::string mark = choice.code == now ? "(*) " : "( ) ";
    put_text(grid, at, FORM_COLUMN, mark + choice.shown, look, grid.columns - 2 * FORM_COLUMN);
  }
}

void draw_bits(Grid& grid, const Form& form, int row) {
  const std::span<const AttributeBit> bits = attribute_bits();
  for (std::size_t i = 0; i < bits.size(); ++i) {
    const Look look = static_cast<int>(i) == form.cursor ? Look::selected : Look::normal;
    // Read from the form's own bits, not from the setting's value, so that a box changes as soon
    // as it is checked, before the form is kept. The cursor is a position in `attribute_bits()`,
    // so both must use the same order.
    const std::string mark = (form.bits & bits[i].bit) != 0 ? "[x] " : "[ ] ";
    put_text(grid, row + static_cast<int>(i), FORM_COLUMN, mark + bits[i].shown, look);
  }
}

// A text field: the terminal's cursor at the field's cursor, whose cell is marked too (a "_"
// past the end); a text wider than the field scrolls so that the cursor stays in view.
void draw_input(Grid& grid, int row, std::string_view label, const LineEdit& input) {
  const int column = put_text(grid, row, FORM_COLUMN, label, Look::normal);
  const int width = grid.columns - 2 - column;
  const std::size_t first = first_shown_byte(input, width);
  const std::size_t cursor = std::min(input.cursor, input.text.size());
  put_dos_text(grid, row, column, std::string_view(input.text).substr(first), Look::normal, width);
  const int at = column + static_cast<int>(cursor - first);
  if (cursor == input.text.size()) grid.at(row, at).character = U'_';
  grid.at(row, at).look = Look::selected;
  grid.cursor_row = row;
  grid.cursor_column = at;
}

void draw_form(Grid& grid, const SetupState& state, const Form& form) {
  const Setting& setting = *state.values[form.index].setting;
  // The key and its description, which goes on in the line below when it is long.
  const int start = put_text(grid, 1, 1, std::string(setting.key) + ": ", Look::normal);
  int title_row = 1;
  for (const std::string& line : wrapped(setting.description, grid.columns - 1 - start)) {
    if (title_row < BODY_TOP) put_text(grid, title_row++, start, line, Look::normal);
  }
  int row = draw_form_head(grid, state, form);
  switch (form.kind) {
    case FormKind::flag:
    case FormKind::choice:
      draw_choices(grid, state, form, row);
      break;
    case FormKind::bits:
      draw_bits(grid, form, row);
      break;
    case FormKind::method:
      if (!form.command_step) {
        draw_choices(grid, state, form, row);
        break;
      }
      put_text(grid, row, FORM_COLUMN,
               std::string("Method: ") +
                   choices_of(setting)[static_cast<std::size_t>(form.cursor)].words,
               Look::normal);
      draw_input(grid, row + 2, "Command: ", form.input);
      put_text(grid, row + 4, FORM_COLUMN,
               "At most " +
                   std::to_string(longest_command(
                       setting, choices_of(setting)[static_cast<std::size_t>(form.cursor)])) +
                   " characters of the DOS character set, kept as written.",
               Look::normal);
      break;
    case FormKind::number:
    case FormKind::text:
    case FormKind::file_name: {
      draw_input(grid, row, "New value: ", form.input);
      row += 2;
      std::string rule = allowed_text(setting);
      rule[0] = static_cast<char>(rule[0] - 'a' + 'A');
      rule += "; empty gives the default.";
      for (const std::string& line : wrapped(rule, grid.columns - 2 * FORM_COLUMN)) {
        put_text(grid, row++, FORM_COLUMN, line, Look::normal);
      }
      if (form.kind == FormKind::text) {
        put_text(grid, row++, FORM_COLUMN,
                 std::to_string(form.input.text.size()) + " of " +
                     std::to_string(longest_text(setting)) + " characters",
                 Look::normal);
      }
      if (names_a_display_file(setting)) {
        put_text(grid, row++, FORM_COLUMN,
                 "The host shows NAME.BBS: Enter looks for it on the disk.", Look::normal);
      }
      ++row;
      for (const std::string& line : wrapped(form.lookup_result, grid.columns - 2 * FORM_COLUMN)) {
        put_utf8_text(grid, row++, FORM_COLUMN, line, Look::warning,
                      grid.columns - 2 * FORM_COLUMN);
      }
      break;
    }
    case FormKind::not_edited:
      break;
  }
}

void draw_help(Grid& grid, const SetupState& state, const Help& help) {
  const SettingValue& value = state.values[help.index];
  const Setting& setting = *value.setting;
  put_text(grid, 1, 1, std::string("Help: ") + setting.key, Look::normal);
  const int width = grid.columns - 2 * FORM_COLUMN;
  int row = BODY_TOP;
  for (const std::string& line : wrapped(setting.description, width)) {
    put_text(grid, row++, FORM_COLUMN, line, Look::normal);
  }
  ++row;
  std::string label = setting.chart_label;
  // Takes the trailing dots and blanks off the label, so "Time limit . . ." becomes "Time limit".
  // When there is nothing else in it, `find_last_not_of` gives npos, adding 1 wraps to 0, and the
  // whole label is erased; the field is then left out.
  label.erase(label.find_last_not_of(". ") + 1);
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"Statement", is_settable(setting) ? setting.words : "(none)"},
      {"Kind", kind_words(form_kind(setting))},
      {"Allowed", allowed_text(setting)},
      {"Value", shown_now(state, help.index)},
      {"Default", value.default_value},
      {"Chart line", label},
      {"Warning", value.warning},
  };
  for (const auto& [name, text] : fields) {
    if (text.empty()) continue;
    put_text(grid, row, FORM_COLUMN, name + ":", Look::normal);
    bool first = true;
    // The texts begin 12 columns after the names, enough for the longest, "Chart line:", and a
    // blank. At 80 columns this leaves 62 for each line.
    for (const std::string& line : wrapped(text, width - 12)) {
      // The warning is drawn as UTF-8, the other fields as DOS bytes; the wrong call would garble
      // characters outside ASCII.
      if (name == "Warning") {
        put_utf8_text(grid, row++, FORM_COLUMN + 12, line, Look::warning);
      } else {
        put_dos_text(grid, row++, FORM_COLUMN + 12, line, Look::normal);
      }
      first = false;
    }
    // A text of blanks only is not empty, yet `wrapped` gives no line for it. Without this step
    // the next field would be written over the name just drawn.
    if (first) ++row;
  }
}

void draw_plan(Grid& grid, const SetupState& state, const PlanView& plan) {
  std::vector<std::pair<std::string, Look>> lines;
  if (!plan.refusals.empty()) {
    put_text(grid, 1, 1, "The changes cannot be saved", Look::normal);
    // A refusal names the file or the value at its end: it is wrapped, never cut.
    for (const std::string& refusal : plan.refusals) {
      for (const std::string& line : wrapped(refusal, grid.columns - 2 * FORM_COLUMN)) {
        lines.emplace_back(line, Look::warning);
      }
    }
  } else if (!plan.warnings.empty()) {
    put_text(grid, 1, 1, "The check warns about what the save would write", Look::normal);
    for (const std::string& warning : plan.warnings) {
      for (const std::string& line : wrapped(warning, grid.columns - 2 * FORM_COLUMN)) {
        lines.emplace_back(line, Look::warning);
      }
    }
    lines.emplace_back("", Look::normal);
    lines.emplace_back("Write it all the same? y writes it, n goes back", Look::normal);
    lines.emplace_back("", Look::normal);
    for (const std::string& line : plan.lines) lines.emplace_back(line, Look::normal);
  } else {
    put_text(grid, 1, 1, "Before saving: what changes in the parameter file", Look::normal);
    if (plan.lines.empty())
      lines.emplace_back("Nothing changes in the parameter file.", Look::normal);
    for (const std::string& line : plan.lines) lines.emplace_back(line, Look::normal);
  }
  const int height = body_height(state);
  for (int i = plan.top; i < static_cast<int>(lines.size()) && i - plan.top < height; ++i) {
    const auto& [text, look] = lines[static_cast<std::size_t>(i)];
    put_utf8_text(grid, BODY_TOP + i - plan.top, FORM_COLUMN, text, look,
                  grid.columns - 2 * FORM_COLUMN);
  }
}

void draw_question(Grid& grid, const SetupState& state, const Question& question) {
  put_text(grid, 1, 1, "A question", Look::normal);
  int row = BODY_TOP;
  for (const std::string& line : question.text) {
    for (const std::string& part : wrapped(line, grid.columns - 2 * FORM_COLUMN)) {
      if (row < body_end(state)) put_utf8_text(grid, row, FORM_COLUMN, part, Look::normal);
      ++row;
    }
    // An empty line gives no parts to draw, so the row is moved on here to keep the gap between
    // paragraphs.
    if (line.empty()) ++row;
  }
}

// The message line: a refusal, the program's message, or what the cursor's setting is about.
void draw_message_line(Grid& grid, const SetupState& state) {
  const View& view = state.views.back();
  // A refusal comes before the program's message because it concerns the value being typed in the
  // form on top.
  if (const auto* form = std::get_if<Form>(&view); form != nullptr && !form->refusal.empty()) {
    draw_message(grid, form->refusal, true);
    return;
  }
  if (!state.message.empty()) {
    draw_message(grid, state.message, state.message_is_warning);
    return;
  }
  // A search may have found nothing, and then the cursor has no row to point at; the check keeps
  // it from indexing an empty list.
  if (const auto* list = std::get_if<SettingList>(&view); list != nullptr && !list->rows.empty()) {
    const SettingValue& value = state.values[list->rows[static_cast<std::size_t>(list->cursor)]];
    if (!value.warning.empty()) {
      draw_message(grid, value.warning, true);
    } else {
      draw_message(grid, value.setting->description, false);
    }
  }
}

std::string_view status_keys(const View& view) {
  if (std::holds_alternative<TopicMenu>(view)) {
    return "Enter open  / search  s save  q quit  F1 keys";
  }
  if (std::holds_alternative<SettingList>(view)) {
    return "Enter edit  ? help  d default  / search  Esc back  s save  q quit  F1 keys";
  }
  if (std::holds_alternative<KeysHelp>(view)) return "Esc or F1 back";
  if (std::holds_alternative<SearchPrompt>(view))
    return "Type to search  Enter list  Esc cancel  F1 keys";
  if (const auto* form = std::get_if<Form>(&view)) {
    switch (form->kind) {
      case FormKind::bits:
        return "Up/Down move  Space check  Enter keep  Esc cancel  F1 keys";
      case FormKind::number:
        return "Type the digits  Left/Right move  Enter keep  Esc cancel  F1 keys";
      case FormKind::text:
      case FormKind::file_name:
        return "Type the value  Left/Right move  Enter keep  Esc cancel  F1 keys";
      case FormKind::method:
        return form->command_step
                   ? "Type the command  Left/Right move  Enter keep  Esc back  F1 keys"
                   : "Up/Down move  Enter choose  Esc cancel  F1 keys";
      default:
        return "Up/Down move  Enter choose  Esc cancel  F1 keys";
    }
  }
  if (std::holds_alternative<Help>(view)) return "Any key goes back";
  if (const auto* plan = std::get_if<PlanView>(&view)) {
    if (!plan->warnings.empty()) return "y write it all the same  n back  Up/Down scroll  F1 keys";
    return plan->refusals.empty() ? "Enter save  Up/Down scroll  Esc back  F1 keys"
                                  : "Esc back  F1 keys";
  }
  if (const auto* question = std::get_if<Question>(&view)) {
    return question->kind == QuestionKind::save_before_leaving ? "y yes  n no  Esc stay"
                                                               : "y yes  n no";
  }
  return "";
}

using KeyLines = std::vector<std::pair<const char*, const char*>>;

const KeyLines LINE_EDITOR_KEYS = {
    {"Left, Right", "move the cursor"},
    {"Home, Ctrl-A", "the cursor to the start"},
    {"End, Ctrl-E", "the cursor to the end"},
    {"Backspace", "erase the character before the cursor"},
    {"Delete", "erase the character under the cursor"},
    {"Ctrl-K", "erase from the cursor to the end"},
    {"Ctrl-U", "erase from the start to the cursor"},
    {"Enter", "keep the value (empty gives the default)"},
    {"Esc", "leave the field, its value unchanged"},
};

// The keys of a screen, one a line, for F1.
KeyLines keys_of(const View& view) {
  if (std::holds_alternative<TopicMenu>(view)) {
    return {{"Up, Down, PgUp, PgDn", "move"},
            {"Home, End", "the first or last topic"},
            {"Enter, Right", "open the topic"},
            {"/", "search the settings"},
            {"s", "save the changes (the plan is shown first)"},
            {"q", "leave TarnSetup (asking when something is unsaved)"},
            {"Esc, Left", "nothing here: q leaves"}};
  }
  if (std::holds_alternative<SettingList>(view)) {
    return {{"Up, Down, PgUp, PgDn", "move"},
            {"Home, End", "the first or last setting"},
            {"Enter, Right", "edit the setting"},
            {"?", "the help of the setting"},
            {"d", "give the setting its default"},
            {"Tab, Shift-Tab", "the next or the previous topic"},
            {"/", "search the settings"},
            {"Esc, Left", "back to the topics"},
            {"s", "save the changes (the plan is shown first)"},
            {"q", "leave TarnSetup (asking when something is unsaved)"}};
  }
  if (std::holds_alternative<SearchPrompt>(view)) {
    return {{"Characters", "the words searched for"},
            {"Backspace", "erase the last character"},
            {"Enter", "list the settings found"},
            {"Esc", "cancel the search"}};
  }
  if (const auto* form = std::get_if<Form>(&view)) {
    if (form->kind == FormKind::bits) {
      return {{"Up, Down", "move"},
              {"Space", "check or uncheck the attribute"},
              {"Enter", "keep the attributes checked"},
              {"Esc, Left", "back, nothing changed"}};
    }
    const bool typed_in = form->kind == FormKind::number || form->kind == FormKind::text ||
                          form->kind == FormKind::file_name || form->command_step;
    if (typed_in) {
      KeyLines lines = {{"Characters", form->kind == FormKind::number
                                           ? "the digits (the first one replaces the number)"
                                           : "put in at the cursor"}};
      lines.insert(lines.end(), LINE_EDITOR_KEYS.begin(), LINE_EDITOR_KEYS.end());
      if (form->command_step) lines.back() = {"Esc", "back to the methods"};
      return lines;
    }
    return {{"Up, Down", "move"},
            {"Enter", form->kind == FormKind::method ? "choose the method" : "keep the choice"},
            {"Esc, Left", "back, nothing changed"}};
  }
  if (std::holds_alternative<Help>(view)) return {{"Any key", "back"}};
  if (const auto* plan = std::get_if<PlanView>(&view); plan != nullptr && !plan->warnings.empty()) {
    return {{"Up, Down, PgUp, PgDn", "scroll"},
            {"y", "save, writing what the check warns about all the same"},
            {"n, Esc, Left", "back, nothing saved"}};
  }
  if (std::holds_alternative<PlanView>(view)) {
    return {{"Up, Down, PgUp, PgDn", "scroll"},
            {"Enter", "save, when nothing refuses the changes"},
            {"Esc, Left", "back, nothing saved"}};
  }
  return {{"y", "yes"}, {"n", "no"}, {"Esc", "as the question says"}};
}

void draw_keys_help(Grid& grid, const SetupState& state) {
  put_text(grid, 1, 1, "The keys of this screen", Look::normal);
  const View& beneath = state.views[state.views.size() - 2];
  int row = BODY_TOP;
  for (const auto& [keys, what] : keys_of(beneath)) {
    if (row >= body_end(state)) break;
    put_text(grid, row, FORM_COLUMN, keys, Look::normal);
    put_text(grid, row++, FORM_COLUMN + 24, what, Look::normal);
  }
  if (row < body_end(state)) {
    put_text(grid, row + 1, FORM_COLUMN, "F1 on any screen lists its keys.", Look::normal);
  }
}

Grid too_small(const SetupState& state) {
  Grid grid = blank_grid(state.rows, state.columns);
  const std::string text =
      "TarnSetup needs a terminal of at least 80 columns and 24 lines; this one has " +
      std::to_string(state.columns) + " columns and " + std::to_string(state.rows) +
      " lines. Until it is larger, every key but q is ignored; q leaves.";
  int row = 0;
  for (const std::string& line : wrapped(text, state.columns)) {
    put_text(grid, row++, 0, line, Look::normal);
  }
  if (state.message.empty()) return grid;
  ++row;
  for (const std::string& line : wrapped(state.message, state.columns)) {
    put_utf8_text(grid, row++, 0, line, state.message_is_warning ? Look::warning : Look::normal);
  }
  return grid;
}

}  // namespace

Grid render(const SetupState& state) {
  if (!screen_fits(state)) return too_small(state);
  Grid grid = blank_grid(state.rows, state.columns);
  draw_title(grid, state);
  const View& view = state.views.back();
  if (const auto* menu = std::get_if<TopicMenu>(&view)) draw_topics(grid, state, *menu);
  if (const auto* list = std::get_if<SettingList>(&view)) draw_settings(grid, state, *list);
  if (const auto* prompt = std::get_if<SearchPrompt>(&view)) draw_search(grid, state, *prompt);
  if (const auto* form = std::get_if<Form>(&view)) draw_form(grid, state, *form);
  if (const auto* help = std::get_if<Help>(&view)) draw_help(grid, state, *help);
  if (const auto* plan = std::get_if<PlanView>(&view)) draw_plan(grid, state, *plan);
  if (const auto* question = std::get_if<Question>(&view)) draw_question(grid, state, *question);
  if (std::holds_alternative<KeysHelp>(view)) draw_keys_help(grid, state);
  draw_message_line(grid, state);
  draw_status(grid, status_keys(view));
  return grid;
}

}  // namespace tarn::setup
