// The setup's screen model: what it shows (the topics, a topic's settings, a form for each kind,
// search, help, the plan before a save, the questions), as a value, and the keys as a function
// from that value and a key to the next value and what the program is asked to do. No terminal
// and no file is touched here: the program's loop does what a step requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "setup/choices.h"
#include "setup/grid.h"
#include "setup/text_field.h"
#include "setup/values.h"

namespace tarn::setup {

/// The smallest terminal that the setup draws on.
inline constexpr int SMALLEST_ROWS = 24;
inline constexpr int SMALLEST_COLUMNS = 80;

enum class KeyCode : std::uint8_t {
  character,  // a character typed: `Key::character`
  up,
  down,
  left,
  right,
  enter,
  escape,
  tab,
  back_tab,
  page_up,
  page_down,
  home,
  end,
  backspace,
  delete_key,
  f1,  // the keys of the screen
};

struct Key {
  KeyCode code = KeyCode::character;
  char32_t character = 0;
};

/// A key that types a character.
constexpr Key typed(char32_t character) { return {KeyCode::character, character}; }

/// What a step asks of the program.
enum class Request : std::uint8_t {
  none,
  plan,           // compute the plan of the pending edits and hand it to `with_plan`
  save,           // save the pending edits, then hand the outcome to `after_save`
  save_warned,    // the same, writing the statements that the check warns about all the same
  retry_compile,  // compile the saved control file again, then `after_save`
  reload,         // open the control file again and hand its values to `with_values`
  look_up_file,   // look for the display file `file_to_look_up`, then `with_file_lookup`
  quit,
};

/// The catalogue's topics.
struct TopicMenu {
  int cursor = 0;
};

/// A list of settings: a topic's, or what a search found.
struct SettingList {
  std::string heading;
  std::vector<std::size_t> rows;  // indices of the values
  int cursor = 0;
  int topic = -1;  // the topic listed, or -1 for a search
};

/// The search line, with what it finds so far.
struct SearchPrompt {
  std::string query;
};

/// The form that edits one setting.
struct Form {
  std::size_t index = 0;  // of the value edited
  FormKind kind = FormKind::not_edited;
  int cursor = 0;             // the choice, bit or switch position under the cursor
  LineEdit input;             // what is typed, in DOS bytes, and the cursor within it
  bool replaces = true;       // a number's first digit typed replaces the number shown
  std::uint16_t bits = 0;     // the attribute bits as checked
  bool command_step = false;  // a method's command is being typed
  std::int32_t method = 0;    // the method chosen
  std::string refusal;        // why the last key or value was refused
  std::string looked_up;      // the name last looked for on the disk
  std::string lookup_result;  // what the look-up found
};

/// The help of a setting.
struct Help {
  std::size_t index = 0;
};

/// What a save will change, as "key: OLD -> NEW" lines, or the findings that refuse the edits;
/// with the check's warnings about what it would write, it asks whether to write it all the same.
struct PlanView {
  std::vector<std::string> lines;
  std::vector<std::string> refusals;
  int top = 0;
  std::vector<std::string> warnings;
};

enum class QuestionKind : std::uint8_t { save_before_leaving, reload_after_change, retry_compile };

struct Question {
  QuestionKind kind = QuestionKind::save_before_leaving;
  std::vector<std::string> text;
};

/// The keys of the screen beneath, over it.
struct KeysHelp {};

using View =
    std::variant<TopicMenu, SettingList, SearchPrompt, Form, Help, PlanView, Question, KeysHelp>;

/// The whole state of the setup's screen.
struct SetupState {
  std::string title;  // the control file's name as opened
  std::vector<SettingValue> values;
  std::vector<Edit> edits;  // not yet saved: at most one a setting
  std::vector<View> views;  // the top one is shown; the topic menu is always at the bottom
  std::string message;      // one line above the status line
  bool message_is_warning = false;
  int rows = SMALLEST_ROWS;
  int columns = SMALLEST_COLUMNS;
  bool leave_after_save = false;
  std::string file_to_look_up;  // with Request::look_up_file
};

/// A step of the keys: the next state and what it asks for.
struct Step {
  SetupState state;
  Request request = Request::none;
};

/// The setup at its start: the topic menu over the values; `message` is shown at once (a fault
/// that the compile of the control file met, for one).
SetupState start_state(std::string title, std::vector<SettingValue> values, int rows, int columns,
                       std::string message = "");

/// Whether the terminal is large enough to draw the state on.
bool screen_fits(const SetupState& state);

/// The step of one key. On a terminal too small to draw, every key but `q` is ignored, and `q`
/// leaves only when nothing is unsaved: otherwise it says that the changes wait.
Step press(SetupState state, Key key);

/// The same state drawn on a terminal of another size.
SetupState resized(SetupState state, int rows, int columns);

/// The plan of the pending edits, shown before the save; with the check's warnings about what
/// the save would write, a question whether to write it all the same.
SetupState with_plan(SetupState state, std::vector<std::string> lines,
                     std::vector<std::string> refusals, std::vector<std::string> warnings = {});

/// How a save ended.
enum class SaveStatus : std::uint8_t {
  saved,                 // the control file saved, and the parameter file replaced if asked
  control_file_changed,  // the control file changed on the disk since it was opened: nothing saved
  parameter_not_replaced,  // the control file saved, the compile's write failed
  failed,                  // nothing saved
  not_compiled,  // the control file saved; it does not compile, so the parameter file is as it was
};

struct SaveOutcome {
  SaveStatus status = SaveStatus::saved;
  std::string reason;  // the system's reason or the finding ("line 12: ..."), for all but saved
  std::string parameter_file;  // the parameter file compiled into; "" when none is (--no-compile)
};

/// The outcome of a save handed back: a question, a message, a reload or the end.
Step after_save(SetupState state, const SaveOutcome& outcome);

/// The values of the control file opened again; the pending edits are dropped.
SetupState with_values(SetupState state, std::vector<SettingValue> values);

/// What the look-up of a display file found on the disk.
struct FileLookup {
  bool found = false;
  std::string host_path;  // the file looked for, as a path of this host; "" when none
  std::string reason;     // why nothing can be found (a drive without its folder)
};

SetupState with_file_lookup(SetupState state, const FileLookup& lookup);

/// The screen of the state.
Grid render(const SetupState& state);

/// The settings that a search finds: exact matches of the key, a statement or the chart label
/// first, then keys that begin with it, then any match within them, each in catalogue order.
std::vector<std::size_t> search_settings(const std::vector<SettingValue>& values,
                                         std::string_view query);

}  // namespace tarn::setup
