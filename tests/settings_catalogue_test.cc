// The catalogue of settings held to the published layout: every byte of the head belongs to
// exactly one setting or one reserved stretch, every field lies where the independent table of
// offsets says, the keys are the ones scripts rely on, every row carries the facts that tools ask
// of it, and each default is what a compile of an empty control file writes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/settings.h"
#include "support/compiler_runs.h"
#include "support/parameter_fields.h"

namespace tarn::test {
namespace {

// The test maps each head byte to the names that claim it, then reads the map byte by byte. An
// empty list is a gap in the catalogue and two names are an overlap, so a new setting has to take
// its bytes out of a reserved range in the same change.
TEST(SettingsCatalogue, EveryHeadByteBelongsToExactlyOneSettingOrReservedRange) {
  // Names rather than counts are kept, so that a failure can print who shares a byte.
  std::vector<std::vector<std::string>> owners(field::head_size);
  const auto claim = [&](std::size_t offset, std::size_t length, const std::string& name) {
    for (std::size_t i = offset; i < offset + length; ++i) {
      // ASSERT_LT leaves just the lambda, before the index can run past the vector, and the test
      // goes on with the next claim. A width of 0 claims nothing, which is right for a setting
      // held only as text.
      ASSERT_LT(i, field::head_size) << name;
      owners[i].push_back(name);
    }
  };
  for (const Setting& setting : settings_catalogue()) {
    claim(setting.field.offset, setting.field.width, setting.key);
    // A setting can claim twice under one key: outside and zero have a method byte as well as a
    // slot for their command. Slot n takes two bytes at first_slot + 2n, so slot 3 begins 6 bytes
    // after first_slot.
    if (const auto slot = slot_of(setting)) {
      claim(field::first_slot + 2 * static_cast<std::size_t>(*slot), 2, setting.key);
    }
  }
  for (const ReservedRange& range : reserved_ranges())
    claim(range.offset, range.length, range.name);
  for (std::size_t i = 0; i < field::head_size; ++i) {
    // EXPECT rather than ASSERT, so that one run reports the whole extent of a gap or an overlap.
    EXPECT_EQ(owners[i].size(), 1u)
        << "head byte " << i << " belongs to " << testing::PrintToString(owners[i]);
  }
}

// The field of every setting by the published layout: offset and width.
struct Placed {
  const char* key;
  std::size_t offset;
  std::size_t width;
};

// The offsets come from the field constants of the test support, not from the catalogue, so a
// shifted row cannot confirm itself. The six class limits appear once each, spread over five
// classes, which checks both where a class starts and where a limit lies in it.
TEST(SettingsCatalogue, FieldsLieWhereThePublishedLayoutPutsThem) {
  const std::vector<Placed> fields = {
      {"version", field::version, 1},
      {"doubledos", field::doubledos, 1},
      {"keyboard", field::keyboard_mode, 1},
      {"snoop", field::snoop_mode, 1},
      {"logon_questionnaire", field::new_user_questionnaire, 1},
      {"verbose", field::log_verbose, 1},
      {"terse", field::log_terse, 1},
      {"trace", field::log_trace, 1},
      {"show_names", field::area_subdir_names, 1},
      {"task_number", field::task_number, 1},
      {"exit", field::caller_exit_level, 1},
      {"baud", field::max_baud, 2},
      {"minimum", field::min_logon_baud, 2},
      {"graphics", field::min_graphics_baud, 2},
      {"modem_port", field::com_port, 2},
      {"new_user_level", field::new_user_level, 2},
      {"date", field::date_style, 2},
      {"echo_seenby", field::seenby_priv, 2},
      {"outside", field::outside_method, 1},
      {"zero", field::zero_method, 1},
      {"matrix_refuse_crash", field::crash_refused, 1},
      {"kill", field::kill_mode, 1},
      {"matrix_after_crash_exit", field::crashmail_exit_level, 1},
      {"matrix_assume", field::assumed_attrs, 2},
      {"matrix_ask", field::asked_attrs, 2},
      {"matrix_extract", field::extract_arcmail, 1},
      {"matrix_toss", field::toss_echomail, 1},
      {"matrix_after_arcmail_exit", field::arcmail_exit_level, 1},
      {"modem_busy", field::busy_method, 1},
      {"matrix_kludge", field::kludge_priv, 2},
      {"classes.sysop.level", field::class_field(0, field::level), 2},
      {"classes.sysop.cume", field::class_field(0, field::day_limit), 2},
      {"classes.asstsysop.time", field::class_field(1, field::call_limit), 2},
      {"classes.extra.file_limit", field::class_field(2, field::download_limit), 2},
      {"classes.normal.logon_baud", field::class_field(4, field::logon_baud), 2},
      {"classes.twit.file_baud", field::class_field(6, field::file_baud), 2},
  };
  for (const Placed& placed : fields) {
    const Setting* setting = find_setting(placed.key);
    ASSERT_NE(setting, nullptr) << placed.key;
    EXPECT_EQ(setting->field.offset, placed.offset) << placed.key;
    EXPECT_EQ(setting->field.width, placed.width) << placed.key;
  }
  // Texts are placed by their slot in the head, not by their own bytes. The keys outside and zero
  // stand in this table as well as in the one above, here for the command and there for the
  // method.
  const std::vector<std::pair<const char*, std::size_t>> slots = {
      {"sysop", field::sysop_name},
      {"modem_init", field::modem_init},
      {"log", field::log_file},
      {"outside", field::outside_command},
      {"zero", field::zero_command},
      {"extern_kermit", field::kermit_command},
      {"extern_wxmodem", field::wxmodem_command},
      {"extern_zmodem", field::zmodem_command},
      {"file_welcome", field::welcome_file},
      {"file_password", field::user_file},
      {"file_system", field::system_path},
      {"file_netinfo", field::nodelist_path},
      {"file_fpath", field::fkeys_path},
      {"file_outside", field::leaving_file},
      {"file_byebye", field::logoff_file},
      {"file_editorial", field::editorial_file},
  };
  for (const auto& [key, offset] : slots) {
    const Setting* setting = find_setting(key);
    ASSERT_NE(setting, nullptr) << key;
    ASSERT_TRUE(slot_of(*setting)) << key;
    // The catalogue numbers slots while the layout gives byte offsets, so the number is converted
    // with the two bytes of a slot.
    EXPECT_EQ(field::first_slot + 2 * static_cast<std::size_t>(*slot_of(*setting)), offset) << key;
  }
}

TEST(SettingsCatalogue, EachFieldIsTheOneThatTheTableOfFieldsPutsAtItsOffset) {
  for (const Setting& setting : settings_catalogue()) {
    if (setting.field.width == 0) continue;
    const std::size_t offset = setting.field.offset;
    std::size_t width = 0;
    bool is_signed = false;
    for (const FieldRow& row : head_fields) {
      if (row.offset != offset) continue;
      width = row.width();
      is_signed = row.signed_word != nullptr;
    }
    if (offset >= CLASSES_OFFSET && offset < SLOTS_OFFSET) {
      for (const ClassFieldRow& row : class_fields) {
        if ((offset - CLASSES_OFFSET) % CLASS_ENTRY_SIZE != row.offset) continue;
        width = 2;
        is_signed = true;
      }
    }
    EXPECT_EQ(setting.field.width, width) << setting.key;
    EXPECT_EQ(setting.field.is_signed, is_signed) << setting.key;
    EXPECT_EQ(field_places[offset].size, width) << setting.key;
  }
}

TEST(SettingsCatalogue, TheKeysAreTheOnesScriptsRelyOn) {
  std::set<std::string> expected = {"doubledos",
                                    "keyboard",
                                    "snoop",
                                    "verbose",
                                    "terse",
                                    "trace",
                                    "show_names",
                                    "logon_questionnaire",
                                    "matrix_refuse_crash",
                                    "matrix_extract",
                                    "matrix_toss",
                                    "exit",
                                    "matrix_after_crash_exit",
                                    "matrix_after_arcmail_exit",
                                    "baud",
                                    "minimum",
                                    "graphics",
                                    "modem_port",
                                    "modem_busy",
                                    "new_user_level",
                                    "echo_seenby",
                                    "matrix_kludge",
                                    "date",
                                    "kill",
                                    "matrix_ask",
                                    "matrix_assume",
                                    "outside",
                                    "zero",
                                    "sysop",
                                    "modem_init",
                                    "log",
                                    "extern_kermit",
                                    "extern_wxmodem",
                                    "extern_zmodem",
                                    "version",
                                    "task_number"};
  for (const char* kind :
       {"welcome",  "bulletin",    "editorial",  "questionnaire", "answers",  "newuser1",
        "newuser2", "application", "appanswers", "schedule",      "password", "rookie",
        "logo",     "system",      "netinfo",    "fpath",         "edit",     "replace",
        "inquire",  "locate",      "contents",   "daylimit",      "outside",  "return",
        "timewarn", "quote",       "tooslow",    "xferbaud",      "msgarea",  "filearea",
        "byebye"}) {
    expected.insert(std::string("file_") + kind);
  }
  for (const char* level :
       {"sysop", "asstsysop", "extra", "privil", "normal", "disgrace", "twit"}) {
    for (const char* limit : {"level", "time", "cume", "file_limit", "logon_baud", "file_baud"}) {
      expected.insert(std::string("classes.") + level + "." + limit);
    }
  }
  // Checks the expectation itself: 36 keys written out, 31 for files and 7 x 6 = 42 for classes
  // make 109. A name typed twice above would vanish in the set and lower the sum.
  ASSERT_EQ(expected.size(), 109u);
  std::set<std::string> keys;
  for (const Setting& setting : settings_catalogue()) {
    // The comparison of sets below cannot see a key listed twice, so the result of each insert is
    // checked here.
    EXPECT_TRUE(keys.insert(setting.key).second) << "twice: " << setting.key;
  }
  EXPECT_EQ(keys, expected);
  // Only the rows that no statement sets are read-only.
  for (const Setting& setting : settings_catalogue()) {
    const std::string key = setting.key;
    // The dot in the suffix matters: it picks the seven class levels but leaves out
    // new_user_level, which a statement can set.
    const bool read_only = key == "version" || key == "task_number" || key.ends_with(".level");
    EXPECT_EQ(!is_settable(setting), read_only) << key;
    EXPECT_EQ(std::string(setting.words).empty(), read_only) << key;
  }
}

// The defaults are what a control file without statements compiles to.
// Whether a row's kind has words for its codes (a port, a busy mode, a kill mode, a method, a date
// style), which the row carries.
bool has_code_words(SettingKind kind) {
  return kind == SettingKind::port || kind == SettingKind::busy_mode ||
         kind == SettingKind::kill_mode || kind == SettingKind::method ||
         kind == SettingKind::date_style;
}

// The statement word with which a row's words begin.
std::string statement_word(const Setting& setting) {
  const std::string words = setting.words;
  return words.substr(0, words.find_first_of(" ,"));
}

TEST(SettingsCatalogue, EveryRowCarriesTheFactsThatToolsAsk) {
  // The rates of the reference: the system's rates, and the logon and file rates of each class.
  const std::set<std::string> capped = {"minimum", "graphics"};
  std::map<std::string, std::string> summaries;
  for (const Setting& setting : settings_catalogue()) {
    const std::string key = setting.key;
    SCOPED_TRACE(key);
    const bool rate = setting.kind == SettingKind::rate || key.ends_with("_baud");
    EXPECT_EQ(setting.rate, rate);
    if (setting.rate) {
      EXPECT_EQ(setting.maximum, 19200);
    }
    // A rate that a caller must reach, which the check holds to the system's highest rate.
    EXPECT_EQ(setting.capped_by_baud, capped.contains(key) || key.ends_with(".logon_baud"));
    EXPECT_EQ(std::string(setting.flag_phrase).empty(), setting.kind != SettingKind::flag);
    EXPECT_EQ(setting.value_words.empty(), !has_code_words(setting.kind));
    EXPECT_LT(static_cast<std::size_t>(setting.topic), TOPIC_COUNT);
    EXPECT_NE(std::string(setting.description), "");
    // Every row that a statement sets has its statement's summary, the same for each row of it.
    EXPECT_EQ(std::string(setting.summary).empty(), !is_settable(setting));
    if (!is_settable(setting)) continue;
    const auto [first, _] = summaries.emplace(statement_word(setting), setting.summary);
    EXPECT_EQ(first->second, setting.summary) << statement_word(setting);
  }
}

// The defaults are what a control file without statements compiles to.
TEST(SettingsCatalogue, EachDefaultIsWhatAnEmptyControlFileCompilesTo) {
  const Compiled compiled = compile("; nothing but a comment\n");
  ASSERT_TRUE(compiled.file) << compiled.run.err;
  // Copied to unsigned bytes, since a plain char may be signed and a byte from 0x80 up would then
  // spoil the arithmetic below.
  const std::vector<std::uint8_t> bytes(compiled.file->begin(), compiled.file->end());
  ASSERT_GE(bytes.size(), field::head_size);
  for (const Setting& setting : settings_catalogue()) {
    if (slot_of(setting)) {
      EXPECT_EQ(bytes[field::first_slot + 2 * static_cast<std::size_t>(*slot_of(setting))], 0)
          << setting.key;
    }
    // Width 0 marks a setting that has only a text. The slot is looked at before this, because
    // outside and zero have both a slot and a number.
    if (setting.field.width == 0) continue;
    int value = bytes[setting.field.offset];
    // Two-byte fields are stored low byte first: 180, the sysop's time, is 0xB4 then 0x00.
    if (setting.field.width == 2) {
      value |= bytes[setting.field.offset + 1] << 8;
      // Sign extension by hand: the twit level is stored as 0xFFFE, which reads as 65534 and
      // becomes 65534 - 65536 = -2. Fields not marked signed keep their value up to 65535.
      if (setting.field.is_signed && value >= 0x8000) value -= 0x10000;
    }
    EXPECT_EQ(value, setting.default_value) << setting.key;
  }
}

}  // namespace
}  // namespace tarn::test
