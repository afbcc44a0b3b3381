// The published descriptions of the settings held to the catalogue: the reference's table of keys
// (each key with the statement that sets it, its value and its default) and the JSON Schemas of
// the settings and diff modes, key by key.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "common/setting_value.h"
#include "common/settings.h"
#include "settings/differences.h"
#include "support/scratch_folder.h"

namespace tarn {
namespace {

// The build has to define the macro, or the file does not compile. The reference and both schemas
// are opened under this folder when the tests run, so an edit of the documents takes effect
// without a rebuild.
const std::string source_dir = TARN_SOURCE_DIR;

// What a value of each kind is, in the reference's words.
std::string value_words(const Setting& setting) {
  switch (setting.kind) {
    case SettingKind::flag:
      return "`on`, `off`";
    case SettingKind::number:
      // Zero is named apart where the range starts above it: 5 to 255 gives "a number from 5 to
      // 255, or 0", and 0 to 255 has no such ending.
      return "a number from " + std::to_string(setting.minimum) + " to " +
             std::to_string(setting.maximum) + (setting.minimum != 0 ? ", or 0" : "");
    case SettingKind::rate:
    case SettingKind::class_limit:
      return setting.minimum == 0 ? "a baud rate" : "a number";
    case SettingKind::port:
      return "`com1`, `com2`";
    case SettingKind::busy_mode:
      return "`offhook`, `dtr`";
    case SettingKind::level:
      return "a level";
    case SettingKind::date_style:
      return "a date style";
    case SettingKind::kill_mode:
      return "`never`, `ask`, `always`";
    case SettingKind::attribute_bits:
      return "attribute words";
    case SettingKind::method:
      return "a method and a command";
    case SettingKind::text:
      return "a text";
    case SettingKind::file_name:
      return "a file name";
    case SettingKind::read_only:
      break;
  }
  return "a number, read only";
}

// The statement words of a row, each in backticks, a remark after them kept as it is.
std::string statement_words(const Setting& setting) {
  std::string words = setting.words;
  if (words.empty()) return "none";
  std::string result;
  std::istringstream parts(words);
  for (std::string part; std::getline(parts, part, ',');) {
    if (part.front() == ' ') part.erase(0, 1);
    // The remark starts at the blank before its bracket, so "a, b (c)" comes out as "`a`, `b`
    // (c)". Without a remark `find` gives npos, and `substr` then takes the whole part as the
    // word.
    const std::size_t remark = part.find(" (");
    const std::string word = part.substr(0, remark);
    result += (result.empty() ? "" : ", ") + ("`" + word + "`") +
              (remark == std::string::npos ? "" : part.substr(remark));
  }
  return result;
}

// Rows follow the catalogue's order, and each ends with a line end, since the test compares the
// table with the document as one string.
std::string reference_table() {
  const ParameterFile defaults = default_parameter_file();
  std::string table = "| Key | Set by | Value | Default | What it is |\n|---|---|---|---|---|\n";
  for (const Setting& setting : settings_catalogue()) {
    table += std::string("| `") + setting.key + "` | " + statement_words(setting) + " | " +
             value_words(setting) + " | `" + setting_value_text(setting, defaults) + "` | " +
             setting.description + " |\n";
  }
  return table;
}

TEST(SettingsReference, TheReferenceListsEveryKeyWithItsStatement) {
  const std::string doc = test::read_file(source_dir + "/doc/control-language.md").value();
  const std::string table = reference_table();
  // Looks for the first two headings alone, so a change to a later heading shows up as a
  // difference in the comparison and not as a missing table.
  const std::size_t start = doc.find("| Key | Set by |");
  ASSERT_NE(start, std::string::npos) << "the reference has no table of keys; it is:\n" << table;
  const std::size_t end = doc.find("\n\n", start);
  // `end` is at the first of the two line ends that close the table. The + 1 keeps that one, which
  // the built table also ends with: a start of 100 and an end of 400 give 301 characters.
  EXPECT_EQ(doc.substr(start, end - start + 1), table)
      << "the table of keys in doc/control-language.md is not the catalogue's; it is:\n"
      << table;
}

using Json = nlohmann::json;

Json schema(const std::string& name) {
  return Json::parse(test::read_file(source_dir + "/doc/" + name + ".schema.json").value());
}

// The definition of the schemas that describes a setting's value.
std::string definition_of(const Setting& setting) {
  switch (setting.kind) {
    case SettingKind::text:
    case SettingKind::file_name:
      return "text";
    case SettingKind::number:
      return "byte";
    case SettingKind::rate:
    case SettingKind::class_limit:
      return "signed_word";
    case SettingKind::read_only:
      return setting.field.width == 1 ? "byte" : "signed_word";
    case SettingKind::flag:
      return "flag";
    case SettingKind::level:
      return "level";
    case SettingKind::port:
      return "port";
    case SettingKind::busy_mode:
      return "busy_mode";
    case SettingKind::date_style:
      return "date_style";
    case SettingKind::kill_mode:
      return "kill_mode";
    case SettingKind::attribute_bits:
      return "attribute_bits";
    case SettingKind::method:
      break;
  }
  return "method";
}

TEST(SettingsReference, TheSchemasDescribeEveryKeyByItsKind) {
  const Json settings = schema("tarn-settings");
  const Json diff = schema("tarn-diff");
  std::vector<std::string> keys;
  for (const Setting& setting : settings_catalogue()) keys.emplace_back(setting.key);
  EXPECT_EQ(settings["$defs"]["key"]["enum"], Json(keys));
  EXPECT_EQ(diff["$defs"]["key"]["enum"], Json(keys));
  EXPECT_EQ(settings["then"]["properties"]["settings"]["required"], Json(keys));
  // A count equal to the catalogue's, with the look-up of each key below, leaves no room for a
  // property that the catalogue lacks.
  EXPECT_EQ(settings["properties"]["settings"]["properties"].size(), keys.size());
  // The same definitions in both files let one `ref` be compared with either schema below.
  EXPECT_EQ(settings["$defs"], diff["$defs"]);
  const Json& branches = diff["properties"]["changes"]["items"]["oneOf"];
  // Stops here on a wrong count, because the loop indexes `branches` by the catalogue's position.
  // The branches must thus stand in catalogue order, while the settings' properties are found by
  // name.
  ASSERT_EQ(branches.size(), keys.size());
  std::size_t i = 0;
  for (const Setting& setting : settings_catalogue()) {
    SCOPED_TRACE(setting.key);
    const Json ref = {{"$ref", "#/$defs/" + definition_of(setting)}};
    EXPECT_EQ(settings["properties"]["settings"]["properties"][setting.key], ref);
    const Json& branch = branches[i++]["properties"];
    EXPECT_EQ(branch["key"], Json({{"const", setting.key}}));
    EXPECT_EQ(branch["old"], ref);
    EXPECT_EQ(branch["new"], ref);
  }
}

}  // namespace
}  // namespace tarn
