// The setup's screen model rendered to text without a terminal: the topic menu, a topic's
// settings with their markers, a form of each kind, refused values, search, help, the plan before
// a save, the questions of leaving and saving, and terminals of 80 by 24 and other sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "setup/model.h"

namespace tarn::setup {
namespace {

// The values of a board that no statement changed, but for those given.
struct Given {
  const char* key;
  // The value as stored: 1 for a switch that is on, the position for a choice such as `kill`, the
  // bits for attributes.
  std::int32_t number;
  std::string text = "";
  std::string warning = "";
};

std::vector<SettingValue> board_values(const std::vector<Given>& given = {}) {
  std::vector<SettingValue> values = default_values();
  for (const Given& g : given) {
    SettingValue& value = values[setting_index(*find_setting(g.key))];
    value.number = g.number;
    value.text = g.text;
    // The shown text is worked out by the setup's own function, so a test gives raw numbers alone:
    // `kill` with 1 is shown as "ask".
    value.value = shown_value(*value.setting, g.number, g.text);
    // A text that is not empty counts as a change whatever the number; `{"sysop", 0, "Morgan"}` is
    // thereby changed although its number is 0.
    value.changed = g.number != value.setting->default_value || !g.text.empty();
    value.warning = g.warning;
  }
  return values;
}

// The keys of a text typed, one a character (UTF-8 in).
std::vector<Key> typing(std::u32string_view text) {
  std::vector<Key> keys;
  for (const char32_t c : text) keys.push_back(typed(c));
  return keys;
}

Key key(KeyCode code) { return {code, 0}; }

// Presses the keys in turn; the last step's request is returned with the state.
Step press_all(SetupState state, const std::vector<Key>& keys) {
  // With no keys the given state comes back with Request::none. A request made by an earlier key
  // is dropped unanswered, so the key whose request matters has to be last.
  Step step{std::move(state), Request::none};
  for (const Key& k : keys) step = press(std::move(step.state), k);
  return step;
}

// 24 by 80 is the smallest terminal that the setup draws its screens on; a test of another size
// passes its own.
SetupState fresh(std::vector<SettingValue> values = board_values(), int rows = 24,
                 int columns = 80) {
  return start_state("Bbs.Ctl", std::move(values), rows, columns);
}

// The keys that open the form of a setting: its topic from the menu, then down to its row.
std::vector<Key> to_setting(const char* wanted) {
  const Setting& setting = *find_setting(wanted);
  std::vector<Key> keys;
  // The topics' numeric order has to be the menu's order from the top, where the cursor starts.
  for (int t = 0; t < static_cast<int>(setting.topic); ++t) keys.push_back(key(KeyCode::down));
  // Opens the topic's list. The cursor is then left on the setting's row: callers add the Enter
  // that opens the form, or `?` for its help.
  keys.push_back(key(KeyCode::enter));
  // Counts the rows of the same topic that stand before the setting in the catalogue. For `exit`
  // these are the eight from `sysop` to `trace`, so eight Downs are added.
  for (const Setting& other : settings_catalogue()) {
    if (&other == &setting) break;
    if (other.topic == setting.topic) keys.push_back(key(KeyCode::down));
  }
  return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The text has the blanks at the ends of lines cut off, so an empty row of the grid is a bare line
// end in the expected texts.
std::string screen(const SetupState& state) { return grid_text(render(state)); }

// The lines of the screen from `first` to `last`, each with its line end.
std::string rows_of(const SetupState& state, int first, int last) {
  const std::string text = screen(state);
  std::string rows;
  std::size_t at = 0;
  for (int row = 0; row <= last; ++row) {
    const std::size_t end = text.find('\n', at);
    // `end + 1 - at` takes the line end along, so an empty row gives "\n" and not an empty string.
    if (row >= first) rows += text.substr(at, end + 1 - at);
    at = end + 1;
  }
  return rows;
}

std::string blank_lines(int count) { return std::string(static_cast<std::size_t>(count), '\n'); }

TEST(SetupScreen, TheTopicMenuOnAnEightyByTwentyFourTerminal) {
  const SetupState state = fresh(board_values({{"baud", 19200}, {"kill", 1}}));
  EXPECT_EQ(screen(state),
            " TarnSetup  Bbs.Ctl\n"
            " Topics\n"
            "\n"
            "   The sysop, the baud rates, the log and the start-up modes   1 of 13 changed\n"
            "   Access classes and new callers                              0 of 44 changed\n"
            "   The modem, outside commands and dates                       0 of 10 changed\n"
            "   Files and paths                                             0 of 32 changed\n"
            "   Network mail (the Matrix) and echomail                      1 of 10 changed\n" +
                blank_lines(15) + " Enter open  / search  s save  q quit  F1 keys\n");
  const Grid grid = render(state);
  EXPECT_EQ(row_looks(grid, 0), std::string(80, 'T'));
  EXPECT_EQ(row_looks(grid, 3), "." + std::string(78, 'S') + ".");
  EXPECT_EQ(row_looks(grid, 4), std::string(80, '.'));
  EXPECT_EQ(row_looks(grid, 23), std::string(80, 'T'));
}

TEST(SetupScreen, ATopicListsItsSettingsWithTheirValuesAndMarkers) {
  const SetupState opened =
      press_all(
          fresh(board_values({{"sysop", 0, "Morgan J\x81rgen"},
                              {"baud", 19200},
                              {"minimum", 2400, "", "the number 2400 is taken from the comment"},
                              {"trace", 1},
                              {"exit", 40}})),
          {key(KeyCode::enter)})
          .state;
  // The exit value edited, not yet saved.
  const SetupState state =
      press_all(opened, {key(KeyCode::end), key(KeyCode::up), key(KeyCode::up), key(KeyCode::up),
                         key(KeyCode::up), key(KeyCode::enter), typed(U'5'), key(KeyCode::enter)})
          .state;
  EXPECT_EQ(screen(state),
            " TarnSetup  Bbs.Ctl                                            1 unsaved change\n"
            " The sysop, the baud rates, the log and the start-up modes\n"
            "\n"
            "  *  sysop                          \"Morgan J\u00fcrgen\"\n"
            "  *  baud                           19200\n"
            "  *! minimum                        2400\n"
            "     graphics                       0\n"
            "     log                            \"\"\n"
            "     verbose                        off\n"
            "     terse                          off\n"
            "  *  trace                          on\n"
            " +*  exit                           5\n"
            "     keyboard                       off\n"
            "     snoop                          off\n"
            "     doubledos                      off\n"
            "     version                        7\n" +
                blank_lines(6) +
                " The exit level with which the host ends after each caller; 0 for none.\n"
                " Enter edit  ? help  d default  / search  Esc back  s save  q quit  F1 keys\n");
  const Grid grid = render(state);
  EXPECT_EQ(row_looks(grid, 3), "." + std::string(78, 'C') + ".");
  EXPECT_EQ(row_looks(grid, 5), "." + std::string(78, 'W') + ".");
  EXPECT_EQ(row_looks(grid, 6), std::string(80, '.'));
  EXPECT_EQ(row_looks(grid, 11), "." + std::string(78, 'S') + ".");

  // On the line that the check warns about, the message line gives the warning.
  const SetupState on_warning = press_all(opened, {key(KeyCode::down), key(KeyCode::down)}).state;
  EXPECT_EQ(rows_of(on_warning, 22, 22), " the number 2400 is taken from the comment\n");
  EXPECT_EQ(row_looks(render(on_warning), 22), "." + std::string(41, 'W') + std::string(38, '.'));
}

// The form of each kind of setting, as it opens: the body of the screen and its status line.
struct FormCase {
  const char* key;
  std::vector<Given> given;
  std::vector<Key> keys;  // pressed once the form is open
  std::string body;       // lines 1 to 21
  std::string status;
};

TEST(SetupScreen, AFormOfEachKind) {
  const std::string choose = " Up/Down move  Enter choose  Esc cancel  F1 keys\n";
  const std::string type = " Type the value  Left/Right move  Enter keep  Esc cancel  F1 keys\n";
  const std::vector<FormCase> cases = {
      {"snoop",
       {{"snoop", 1}},
       {},
       " snoop: Snoop mode is on when the host starts: the sysop sees what callers do.\n"
       "\n"
       "   Now: on                              Default: off\n"
       "\n"
       "   (*) on\n"
       "   ( ) off\n" +
           blank_lines(15),
       choose},
      {"exit",
       {},
       {},
       " exit: The exit level with which the host ends after each caller; 0 for none.\n"
       "\n"
       "   Now: 0                               Default: 0\n"
       "\n"
       "   New value: 0_\n"
       "\n"
       "   A number from 0 to 255, digits only; empty gives the default.\n" +
           blank_lines(14),
       " Type the digits  Left/Right move  Enter keep  Esc cancel  F1 keys\n"},
      {"classes.twit.logon_baud",
       {{"classes.twit.logon_baud", 1200}},
       {},
       " classes.twit.logon_baud: The lowest baud rate at which a caller of the Twit\n"
       "                          class may log on.\n"
       "   Now: 1200                            Default: 0\n"
       "\n"
       "   ( ) 0\n"
       "   ( ) 110\n"
       "   ( ) 150\n"
       "   ( ) 300\n"
       "   ( ) 600\n"
       "   (*) 1200\n"
       "   ( ) 2400\n"
       "   ( ) 4800\n"
       "   ( ) 7200\n"
       "   ( ) 9600\n"
       "   ( ) 12000\n"
       "   ( ) 14400\n"
       "   ( ) 16800\n"
       "   ( ) 19200\n" +
           blank_lines(3),
       choose},
      {"echo_seenby",
       {{"echo_seenby", 30000}},
       {},
       " echo_seenby: The lowest level that sees the SEEN-BY lines of echomail.\n"
       "\n"
       "   Now: 30000                           Default: disgrace\n"
       "\n"
       "   ( ) Twit\n"
       "   ( ) Disgrace\n"
       "   ( ) Normal\n"
       "   ( ) Privil\n"
       "   ( ) Extra\n"
       "   ( ) Asstsysop\n"
       "   ( ) Sysop\n"
       "   ( ) Hidden\n"
       "   (*) Pre-registered (30000)\n" +
           blank_lines(8),
       choose},
      {"date",
       {},
       {},
       " date: The date style of file listings; 0 lets the host choose.\n"
       "\n"
       "   Now: automatic                       Default: automatic\n"
       "\n"
       "   (*) automatic\n"
       "   ( ) yymmdd\n"
       "   ( ) mm/dd/yy\n"
       "   ( ) mm-dd-yy\n"
       "   ( ) dd mmm yy\n"
       "   ( ) dd mmm yyyy\n"
       "   ( ) none\n" +
           blank_lines(10),
       choose},
      {"kill",
       {{"kill", 2}},
       {},
       " kill: What becomes of received private messages.\n"
       "\n"
       "   Now: always                          Default: never\n"
       "\n"
       "   ( ) never\n"
       "   ( ) ask\n"
       "   (*) always\n" +
           blank_lines(14),
       choose},
      {"modem_port",
       {},
       {},
       " modem_port: The serial port of the modem.\n"
       "\n"
       "   Now: com1                            Default: com1\n"
       "\n"
       "   (*) com1\n"
       "   ( ) com2\n" +
           blank_lines(15),
       choose},
      {"modem_busy",
       {{"modem_busy", 1}},
       {},
       " modem_busy: How the host makes the line look busy.\n"
       "\n"
       "   Now: dtr                             Default: offhook\n"
       "\n"
       "   ( ) offhook\n"
       "   (*) dtr\n" +
           blank_lines(15),
       choose},
      {"zero",
       {{"zero", 3, "D:\\UTIL\\SYSOPZ.EXE /quick"}},
       {},
       " zero: How the host runs the sysop's zero command, and the command.\n"
       "\n"
       "   Now: run \"D:\\UTIL\\SYSOPZ.EXE /quick\"   Default: none \"\"\n"
       "\n"
       "   ( ) not set\n"
       "   ( ) exit\n"
       "   ( ) chain (the chart shows Exec)\n"
       "   (*) run (the chart shows Chain)\n"
       "   ( ) dos\n" +
           blank_lines(12),
       choose},
      {"zero",
       {{"zero", 3, "D:\\UTIL\\SYSOPZ.EXE /quick"}},
       {key(KeyCode::enter)},
       " zero: How the host runs the sysop's zero command, and the command.\n"
       "\n"
       "   Now: run \"D:\\UTIL\\SYSOPZ.EXE /quick\"   Default: none \"\"\n"
       "\n"
       "   Method: run\n"
       "\n"
       "   Command: D:\\UTIL\\SYSOPZ.EXE /quick_\n"
       "\n"
       "   At most 117 characters of the DOS character set, kept as written.\n" +
           blank_lines(12),
       " Type the command  Left/Right move  Enter keep  Esc back  F1 keys\n"},
      {"matrix_ask",
       {{"matrix_ask", 0x0081}},
       {key(KeyCode::down), typed(U' ')},
       " matrix_ask: The message attributes that callers are asked about.\n"
       "\n"
       "   Now: priv, kill                      Default: none\n"
       "\n"
       "   [x] priv\n"
       "   [x] crash\n"
       "   [ ] file attach\n"
       "   [ ] file request\n"
       "   [ ] file update\n"
       "   [x] kill\n"
       "   [ ] audit\n"
       "   [ ] receipt\n" +
           blank_lines(9),
       " Up/Down move  Space check  Enter keep  Esc cancel  F1 keys\n"},
      {"sysop",
       {{"sysop", 0, "Morgan"}},
       {},
       " sysop: The sysop's name, as the host shows it to callers.\n"
       "\n"
       "   Now: \"Morgan\"                        Default: \"\"\n"
       "\n"
       "   New value: Morgan_\n"
       "\n"
       "   At most 120 characters of the DOS character set; empty gives the default.\n"
       "   6 of 120 characters\n" +
           blank_lines(13),
       type},
      {"file_welcome",
       {},
       {},
       " file_welcome: The regular welcome screen.\n"
       "\n"
       "   Now: \"\"                              Default: \"\"\n"
       "\n"
       "   New value: _\n"
       "\n"
       "   A DOS name of at most 64 characters, without blanks; empty gives the\n"
       "   default.\n"
       "   The host shows NAME.BBS: Enter looks for it on the disk.\n" +
           blank_lines(12),
       type},
  };
  for (const FormCase& test : cases) {
    const SetupState state =
        press_all(fresh(board_values(test.given)),
                  to_setting(test.key) + std::vector<Key>{key(KeyCode::enter)} + test.keys)
            .state;
    EXPECT_EQ(rows_of(state, 1, 21), test.body) << test.key;
    EXPECT_EQ(rows_of(state, 23, 23), test.status) << test.key;
  }
}

TEST(SetupScreen, ASettingThatNoStatementSetsOpensNoForm) {
  const SetupState state =
      press_all(fresh(), to_setting("task_number") + std::vector<Key>{key(KeyCode::enter)}).state;
  // The view on top is still the list: Enter is answered with a message instead of a form.
  EXPECT_TRUE(std::holds_alternative<SettingList>(state.views.back()));
  EXPECT_EQ(rows_of(state, 22, 22), " `task_number': no statement sets it\n");
}

// A form with keys typed into it, and what it refuses: the message line, and the value kept.
struct RefusalCase {
  const char* key;
  // Pressed once the form is open. A sequence without Enter tests what is refused while typing,
  // one with Enter what is refused at the end.
  std::vector<Key> keys;
  std::string input;    // what the form holds after the keys
  std::string message;  // line 22
};

TEST(SetupScreen, TheFormsRefuseWhatTheLanguageWouldMisread) {
  const std::vector<RefusalCase> cases = {
      // The traps of a number: a letter for a thousand, a letter O for a zero.
      {"exit", typing(U"19k"), "19", " only the digits 0 to 9: 'k' is not taken\n"},
      {"classes.normal.file_limit", typing(U"2O"), "2",
       " only the digits 0 to 9: 'O' is not taken\n"},
      {"classes.normal.file_limit", typing(U"-5"), "5", ""},
      {"exit", typing(U"300") + std::vector<Key>{key(KeyCode::enter)}, "300",
       " 300 is not a number from 0 to 255\n"},
      {"exit", typing(U"2555"), "255", " a number from 0 to 255\n"},
      {"matrix_after_crash_exit", typing(U"4") + std::vector<Key>{key(KeyCode::enter)}, "4",
       " 4 is not a number from 5 to 255\n"},
      {"classes.sysop.time", typing(U"40000") + std::vector<Key>{key(KeyCode::enter)}, "40000",
       " 40000 is not a number from 0 to 32767\n"},
      // A text: only the DOS character set, and no more than the line leaves.
      {"sysop", typing(U"J\u00fcrgen \u20ac"), "J\x81rgen ",
       " '\u20ac' is not in the DOS character set\n"},
      {"sysop", typing(U"a\tb"), "ab", ""},
      {"modem_init", typing(std::u32string(116, U'A')), std::string(115, 'A'),
       " at most 115 characters\n"},
      // A name: no blank, and a folder ends with a backslash.
      {"file_bulletin", typing(U"D:\\A B"), "D:\\AB", ""},
      {"file_system", typing(U"D:\\BOARD") + std::vector<Key>{key(KeyCode::enter)}, "D:\\BOARD",
       " a folder's name ends with a backslash (\\)\n"},
      {"file_password", typing(std::u32string(65, U'U')), std::string(64, 'U'),
       " at most 64 characters\n"},
  };
  for (const RefusalCase& test : cases) {
    const SetupState state =
        press_all(fresh(), to_setting(test.key) + std::vector<Key>{key(KeyCode::enter)} + test.keys)
            .state;
    ASSERT_TRUE(std::holds_alternative<Form>(state.views.back())) << test.key;
    EXPECT_EQ(std::get<Form>(state.views.back()).input.text, test.input) << test.key;
    EXPECT_EQ(rows_of(state, 22, 22), test.message.empty() ? "\n" : test.message) << test.key;
    if (!test.message.empty()) {
      EXPECT_EQ(row_looks(render(state), 22)[1], 'W') << test.key;
    }
    EXPECT_TRUE(state.edits.empty()) << test.key;
  }
}

TEST(SetupScreen, TheSearchFindsExactMatchesFirst) {
  const auto keys_of = [](const std::vector<std::size_t>& found) {
    std::vector<std::string> keys;
    for (const std::size_t i : found) keys.push_back(settings_catalogue()[i].key);
    return keys;
  };
  const std::vector<SettingValue> values = board_values();
  // The key itself, then keys and statements that begin with it, then any that hold it, the
  // chart's lines among them ("Intensity of the log").
  EXPECT_EQ(
      keys_of(search_settings(values, "log")),
      (std::vector<std::string>{
          "log", "new_user_level", "logon_questionnaire", "minimum", "verbose", "terse", "trace",
          "classes.sysop.logon_baud", "classes.asstsysop.logon_baud", "classes.extra.logon_baud",
          "classes.privil.logon_baud", "classes.normal.logon_baud", "classes.disgrace.logon_baud",
          "classes.twit.logon_baud", "file_logo", "file_tooslow", "file_byebye"}));
  // A chart line, in any case; statement words.
  EXPECT_EQ(keys_of(search_settings(values, "  KERMIT ")),
            (std::vector<std::string>{"extern_kermit"}));
  EXPECT_EQ(keys_of(search_settings(values, "define normal time")),
            (std::vector<std::string>{"classes.normal.time"}));
  EXPECT_EQ(keys_of(search_settings(values, "modem com2")),
            (std::vector<std::string>{"modem_port"}));
  EXPECT_EQ(keys_of(search_settings(values, "path system")),
            (std::vector<std::string>{"file_system"}));
  EXPECT_EQ(keys_of(search_settings(values, "nothing like it")), std::vector<std::string>{});

  // On the screen: the query, what it finds so far, then the list of what it found.
  const SetupState prompt = press_all(fresh(board_values({{"minimum", 1200}})),
                                      std::vector<Key>{typed(U'/')} + typing(U"minim"))
                                .state;
  EXPECT_EQ(rows_of(prompt, 1, 5),
            " Search the settings by key, statement words or chart line\n"
            "\n"
            "   / minim_\n"
            "\n"
            "  *  minimum                        1200\n");
  EXPECT_EQ(rows_of(prompt, 23, 23), " Type to search  Enter list  Esc cancel  F1 keys\n");
  const SetupState listed = press_all(prompt, {key(KeyCode::enter)}).state;
  EXPECT_EQ(rows_of(listed, 1, 4),
            " Settings found for \"minim\"\n"
            "\n"
            "  *  minimum                        1200\n"
            "     graphics                       0\n");
  // Nothing found: the query in the message, a long one (kept outside a short string) too.
  for (const auto& [query, message] :
       {std::pair{U"zzz", " No setting found for \"zzz\"\n"},
        {U"no setting goes by this long name",
         " No setting found for \"no setting goes by this long name\"\n"}}) {
    const SetupState none = press_all(fresh(), std::vector<Key>{typed(U'/')} + typing(query) +
                                                   std::vector<Key>{key(KeyCode::enter)})
                                .state;
    EXPECT_TRUE(std::holds_alternative<TopicMenu>(none.views.back()));
    EXPECT_EQ(rows_of(none, 22, 22), message);
  }
}

TEST(SetupScreen, TheHelpOfTheSettingUnderTheCursor) {
  const SetupState state =
      press_all(fresh(board_values({{"trace", 1, "", "`trace' reads no word after it"}})),
                to_setting("trace") + std::vector<Key>{typed(U'?')})
          .state;
  // The warning has a line because the values give one, and the value shown is the board's, not
  // the default. 12 lines of help and 10 empty ones fill rows 1 to 22.
  EXPECT_EQ(rows_of(state, 1, 23),
            " Help: trace\n"
            "\n"
            "   The trace log, the most detailed; the statement switches the verbose log\n"
            "   on too.\n"
            "\n"
            "   Statement:  trace\n"
            "   Kind:       a switch\n"
            "   Allowed:    on, or off (its line taken out)\n"
            "   Value:      on\n"
            "   Default:    off\n"
            "   Chart line: Intensity of the log\n"
            "   Warning:    `trace' reads no word after it\n" +
                blank_lines(10) + " Any key goes back\n");
  EXPECT_TRUE(std::holds_alternative<SettingList>(press(state, typed(U'x')).state.views.back()));
}

TEST(SetupScreen, ThePlanIsShownBeforeASave) {
  const Step asked = press_all(
      fresh(board_values({{"baud", 19200}})),
      to_setting("baud") + std::vector<Key>{key(KeyCode::enter), key(KeyCode::up), key(KeyCode::up),
                                            key(KeyCode::up), key(KeyCode::up), key(KeyCode::enter),
                                            typed(U's')});
  EXPECT_EQ(asked.request, Request::plan);
  ASSERT_EQ(asked.state.edits.size(), 1u);
  EXPECT_EQ(asked.state.edits[0].statements, std::vector<std::string>{"baud 9600"});

  const SetupState plan =
      with_plan(asked.state, {"baud: 19200 -> 9600", "classes.normal.file_baud: 0 -> 1200"}, {});
  EXPECT_EQ(screen(plan),
            " TarnSetup  Bbs.Ctl                                            1 unsaved change\n"
            " Before saving: what changes in the parameter file\n"
            "\n"
            "   baud: 19200 -> 9600\n"
            "   classes.normal.file_baud: 0 -> 1200\n" +
                blank_lines(18) + " Enter save  Up/Down scroll  Esc back  F1 keys\n");
  EXPECT_EQ(press(plan, key(KeyCode::enter)).request, Request::save);
  const Step back = press(plan, key(KeyCode::escape));
  EXPECT_EQ(back.request, Request::none);
  EXPECT_TRUE(std::holds_alternative<SettingList>(back.state.views.back()));
  EXPECT_EQ(back.state.edits.size(), 1u);

  // The findings that refuse the edits: no save from there.
  const SetupState refused =
      with_plan(asked.state, {}, {"Bbs.Ctl:12:1: the line of `baud' holds two statements"});
  EXPECT_EQ(rows_of(refused, 1, 3),
            " The changes cannot be saved\n"
            "\n"
            "   Bbs.Ctl:12:1: the line of `baud' holds two statements\n");
  EXPECT_EQ(rows_of(refused, 23, 23), " Esc back  F1 keys\n");
  EXPECT_EQ(press(refused, key(KeyCode::enter)).request, Request::none);

  // Nothing to save: no plan asked for.
  const Step nothing = press(fresh(), typed(U's'));
  EXPECT_EQ(nothing.request, Request::none);
  EXPECT_EQ(rows_of(nothing.state, 22, 22), " Nothing to save: no setting has been changed\n");
}

// A plan with the check's warnings asks whether to write what it warns about all the same: y
// saves, writing it; n, Esc and Left go back with nothing saved; Enter is no answer. The warning
// is wrapped within the margins of three columns.
TEST(SetupScreen, APlanWithTheChecksWarningsAsksWhetherToWriteItAllTheSame) {
  const Step asked =
      press_all(fresh(board_values({{"exit", 40}})),
                to_setting("exit") + std::vector<Key>{key(KeyCode::enter)} + typing(U"0") +
                    std::vector<Key>{key(KeyCode::enter), typed(U's')});
  ASSERT_EQ(asked.request, Request::plan);
  const SetupState plan = with_plan(
      asked.state, {"exit: 40 -> 0"}, {},
      {"the statement's warning, as the check gives it, long enough to be wrapped on a terminal "
       "of eighty columns"});
  EXPECT_EQ(rows_of(plan, 1, 8),
            " The check warns about what the save would write\n"
            "\n"
            "   the statement's warning, as the check gives it, long enough to be wrapped\n"
            "   on a terminal of eighty columns\n"
            "\n"
            "   Write it all the same? y writes it, n goes back\n"
            "\n"
            "   exit: 40 -> 0\n");
  EXPECT_EQ(rows_of(plan, 23, 23), " y write it all the same  n back  Up/Down scroll  F1 keys\n");
  EXPECT_EQ(press(plan, typed(U'y')).request, Request::save_warned);
  const Step enter = press(plan, key(KeyCode::enter));
  EXPECT_EQ(enter.request, Request::none);
  EXPECT_TRUE(std::holds_alternative<PlanView>(enter.state.views.back()));
  for (const Key back : {typed(U'n'), key(KeyCode::escape), key(KeyCode::left)}) {
    const Step went = press(plan, back);
    EXPECT_EQ(went.request, Request::none);
    EXPECT_TRUE(std::holds_alternative<SettingList>(went.state.views.back()));
    EXPECT_EQ(went.state.edits.size(), 1u);
    EXPECT_EQ(rows_of(went.state, 22, 22),
              " Not saved: change what the check warns about, or save again and answer y\n");
  }
}

TEST(SetupScreen, LeavingWithUnsavedChangesAsksFirst) {
  // `snoop` is off by default and "on" stands above "off", so one Up picks it. The closing Esc
  // goes from the list to the topic menu, to which staying has to return.
  const SetupState edited =
      press_all(fresh(),
                to_setting("snoop") + std::vector<Key>{key(KeyCode::enter), key(KeyCode::up),
                                                       key(KeyCode::enter), key(KeyCode::escape)})
          .state;
  ASSERT_EQ(edited.edits.size(), 1u);
  // Without edits there is nothing to ask about, and `q` leaves at once.
  EXPECT_EQ(press(fresh(), typed(U'q')).request, Request::quit);

  // With an edit `q` makes no request yet. Each answer below is pressed on a copy of
  // `asked.state`, so they do not affect one another.
  const Step asked = press(edited, typed(U'q'));
  EXPECT_EQ(asked.request, Request::none);
  EXPECT_EQ(rows_of(asked.state, 1, 23),
            " A question\n"
            "\n"
            "   Save the changes before leaving?\n"
            "\n"
            "   y  save them, then leave\n"
            "   n  leave without saving\n"
            "   Esc  stay\n" +
                blank_lines(15) + " y yes  n no  Esc stay\n");
  EXPECT_EQ(press(asked.state, typed(U'n')).request, Request::quit);
  const Step stay = press(asked.state, key(KeyCode::escape));
  EXPECT_EQ(stay.request, Request::none);
  EXPECT_TRUE(std::holds_alternative<TopicMenu>(stay.state.views.back()));

  // Yes: the plan first; once saved, the setup ends.
  const Step yes = press(asked.state, typed(U'y'));
  EXPECT_EQ(yes.request, Request::plan);
  const SetupState plan = with_plan(yes.state, {"snoop: off -> on"}, {});
  EXPECT_EQ(press(plan, key(KeyCode::enter)).request, Request::save);
  // The wish to leave is carried in the state from the answer to the end of the save: the same
  // result that otherwise asks for a reload asks here to quit.
  EXPECT_EQ(after_save(plan, {SaveStatus::saved, ""}).request, Request::quit);
  // Going back from the plan cancels the leaving.
  const SetupState back = press(plan, key(KeyCode::escape)).state;
  // The same save ends in a reload now, because Esc on the plan dropped the wish to leave. An
  // empty plan is enough, as the outcome does not depend on its lines.
  EXPECT_EQ(after_save(with_plan(back, {}, {}), {SaveStatus::saved, ""}).request, Request::reload);
}

TEST(SetupScreen, WhatASaveEndsWith) {
  const SetupState plan =
      with_plan(press_all(fresh(), to_setting("snoop") + std::vector<Key>{key(KeyCode::enter),
                                                                          key(KeyCode::up),
                                                                          key(KeyCode::enter)})
                    .state,
                {"snoop: off -> on"}, {});

  // Saved: whether the parameter file was replaced, and why not.
  const struct {
    SaveOutcome outcome;
    const char* message;  // the two rows above the status line
    std::string looks;
  } saves[] = {
      {{SaveStatus::saved, "", "Bbs.Prm"}, "\n Saved Bbs.Ctl; Bbs.Prm was replaced\n", "."},
      {{SaveStatus::saved, "", ""},
       "\n Saved Bbs.Ctl; the parameter file was not replaced (--no-compile)\n",
       "."},
      {{SaveStatus::not_compiled, "line 12: unknown statement 'baudd'", "Bbs.Prm"},
       " Saved Bbs.Ctl; Bbs.Prm was not replaced, the control file does not compile:\n"
       " line 12: unknown statement 'baudd'\n",
       "W"},
  };
  for (const auto& test : saves) {
    const Step saved = after_save(plan, test.outcome);
    EXPECT_EQ(saved.request, Request::reload);
    EXPECT_TRUE(saved.state.edits.empty());
    EXPECT_EQ(rows_of(saved.state, 21, 22), test.message);
    EXPECT_EQ(row_looks(render(saved.state), 22).substr(1, 1), test.looks) << test.message;
  }

  // Changed on the disk: nothing saved; open it again, or keep the changes.
  const Step changed = after_save(plan, {SaveStatus::control_file_changed, ""});
  EXPECT_EQ(rows_of(changed.state, 3, 6),
            "   Bbs.Ctl changed on the disk since it was opened: nothing was saved.\n"
            "\n"
            "   y  open it again (the changes made here are lost)\n"
            "   n  keep the changes here, unsaved\n");
  EXPECT_EQ(press(changed.state, typed(U'y')).request, Request::reload);
  const Step kept = press(changed.state, typed(U'n'));
  EXPECT_EQ(kept.request, Request::none);
  EXPECT_EQ(kept.state.edits.size(), 1u);

  // The control file saved, the parameter file not replaced: it says so, and offers to compile
  // again.
  const Step half =
      after_save(plan, {SaveStatus::parameter_not_replaced, "Bbs.Prm: No space left on device"});
  EXPECT_EQ(rows_of(half.state, 3, 7),
            "   Bbs.Ctl is saved; the parameter file was not replaced:\n"
            "   Bbs.Prm: No space left on device\n"
            "\n"
            "   y  compile again\n"
            "   n  leave the parameter file as it is\n");
  EXPECT_TRUE(half.state.edits.empty());
  EXPECT_EQ(press(half.state, typed(U'y')).request, Request::retry_compile);
  EXPECT_EQ(press(half.state, typed(U'n')).request, Request::reload);

  const Step failed = after_save(plan, {SaveStatus::failed, "Bbs.Ctl: Permission denied"});
  EXPECT_EQ(failed.request, Request::none);
  EXPECT_EQ(rows_of(failed.state, 22, 22), " Nothing was saved: Bbs.Ctl: Permission denied\n");
  EXPECT_EQ(failed.state.edits.size(), 1u);
}

TEST(SetupScreen, OtherSizesOfTerminal) {
  // Larger: the same screen with more room, the status line at the bottom.
  const SetupState large = press(fresh(board_values(), 30, 100), key(KeyCode::enter)).state;
  const std::string text = screen(large);
  EXPECT_EQ(rows_of(large, 0, 3),
            " TarnSetup  Bbs.Ctl\n"
            " The sysop, the baud rates, the log and the start-up modes\n"
            "\n"
            "     sysop                          \"\"\n");
  EXPECT_EQ(rows_of(large, 29, 29),
            " Enter edit  ? help  d default  / search  Esc back  s save  q quit  F1 keys\n");
  EXPECT_EQ(row_looks(render(large), 3), "." + std::string(98, 'S') + ".");

  // A long list scrolls with its cursor: the last class limit of 44 on 19 rows.
  const SetupState classes =
      press_all(fresh(), {key(KeyCode::down), key(KeyCode::enter), key(KeyCode::end)}).state;
  EXPECT_EQ(rows_of(classes, 3, 3), "     classes.privil.file_baud       0\n");
  EXPECT_EQ(rows_of(classes, 21, 21), "     classes.twit.file_baud         0\n");

  // Too small: a word on the size, and the state kept for when it grows.
  const SetupState small = resized(classes, 23, 80);
  EXPECT_EQ(screen(small),
            "TarnSetup needs a terminal of at least 80 columns and 24 lines; this one has 80\n"
            "columns and 23 lines. Until it is larger, every key but q is ignored; q leaves.\n" +
                blank_lines(21));
  EXPECT_EQ(screen(resized(resized(classes, 24, 79), 24, 80)), screen(classes));
}

// On a terminal too small to draw, no menu, form or question can be seen: the keys that would act
// on one (the text of a form typed, a plan saved, a question answered) are ignored, and the state
// is as it was once the terminal is large again.
TEST(SetupScreen, OnATerminalTooSmallEveryKeyButQIsIgnored) {
  const SetupState edited =
      press_all(fresh(board_values({{"baud", 19200}})),
                to_setting("baud") +
                    std::vector<Key>{key(KeyCode::enter), key(KeyCode::up), key(KeyCode::enter)})
          .state;
  ASSERT_EQ(edited.edits.size(), 1u);
  const SetupState plan = with_plan(press(edited, typed(U's')).state, {"baud: 19200 -> 16800"}, {});
  const struct {
    const char* shown;
    SetupState state;
  } states[] = {
      {"the topic menu", fresh()},
      {"the sysop's form",
       press_all(fresh(), to_setting("sysop") + std::vector<Key>{key(KeyCode::enter)}).state},
      {"a list with an unsaved change", edited},
      {"the plan of a save", plan},
      {"the question of leaving", press(edited, typed(U'q')).state},
      {"the question of a compile again",
       after_save(plan, {SaveStatus::parameter_not_replaced, "Bbs.Prm: Is a directory"}).state},
  };
  const Key keys[] = {key(KeyCode::enter),
                      key(KeyCode::escape),
                      key(KeyCode::right),
                      key(KeyCode::left),
                      key(KeyCode::down),
                      key(KeyCode::tab),
                      key(KeyCode::backspace),
                      typed(U's'),
                      typed(U'y'),
                      typed(U'n'),
                      typed(U'd'),
                      typed(U'/'),
                      typed(U' '),
                      typed(U'Q'),
                      typed(U'x')};
  for (const auto& [shown, state] : states) {
    for (const auto& [rows, columns] : {std::pair{23, 80}, {24, 79}, {1, 1}, {0, 0}}) {
      Step step{resized(state, rows, columns), Request::none};
      for (const Key& k : keys) {
        step = press(std::move(step.state), k);
        EXPECT_EQ(step.request, Request::none) << shown << ", " << rows << " by " << columns;
      }
      EXPECT_EQ(screen(resized(step.state, 24, 80)), screen(state))
          << shown << ", " << rows << " by " << columns;
      EXPECT_EQ(step.state.edits.size(), state.edits.size()) << shown;
    }
  }
}

// q on a terminal too small: it leaves at once when nothing is unsaved; with unsaved changes it
// stays, and says that they wait for a terminal large enough to save or discard them.
TEST(SetupScreen, OnATerminalTooSmallQLeavesOnlyWhenNothingIsUnsaved) {
  const SetupState edited =
      press_all(fresh(),
                to_setting("snoop") +
                    std::vector<Key>{key(KeyCode::enter), key(KeyCode::up), key(KeyCode::enter)})
          .state;
  ASSERT_EQ(edited.edits.size(), 1u);
  const SetupState saved =
      after_save(with_plan(press(edited, typed(U's')).state, {}, {}), {SaveStatus::saved, ""})
          .state;
  const SetupState form =
      press_all(fresh(), to_setting("sysop") + std::vector<Key>{key(KeyCode::enter)}).state;

  EXPECT_EQ(press(resized(fresh(), 23, 80), typed(U'q')).request, Request::quit);
  EXPECT_EQ(press(resized(form, 10, 40), typed(U'q')).request, Request::quit);
  EXPECT_EQ(press(resized(saved, 24, 60), typed(U'q')).request, Request::quit);

  for (const SetupState& unsaved : {edited, press(edited, typed(U'q')).state}) {
    const Step stays = press(resized(unsaved, 23, 80), typed(U'q'));
    EXPECT_EQ(stays.request, Request::none);
    EXPECT_EQ(stays.state.edits.size(), 1u);
    EXPECT_EQ(screen(stays.state),
              "TarnSetup needs a terminal of at least 80 columns and 24 lines; this one has 80\n"
              "columns and 23 lines. Until it is larger, every key but q is ignored; q leaves.\n"
              "\n"
              "Unsaved changes wait: make the terminal larger to save or discard them\n" +
                  blank_lines(19));
    EXPECT_EQ(row_looks(render(stays.state), 3).substr(0, 7), "WWWWWWW");
    // Large again: the screen as it was, the change still unsaved; the word on the size is gone.
    EXPECT_EQ(screen(resized(stays.state, 24, 80)), screen(unsaved));
  }
}

}  // namespace
}  // namespace tarn::setup
