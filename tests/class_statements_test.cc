// The define and logon statements, run through the built compiler: the class limits and the
// new-user fields they store, the time-limit warning, and the exact report of each fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/parameter_fields.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

// Builds the whole warning, with the newline before it and the one after it, because the runs are
// compared with exact text. The level must be the class's shown name, not the word typed in the
// statement: "define privileged time 200" is expected to yield warning("Privil", 200). Texts for
// several statements are joined with + in statement order.
std::string warning(const std::string& level, int minutes) {
  return "\nWARNING: Time limit for " + level + " is " + std::to_string(minutes) + ".\n";
}

// The offsets of the fields, by their names in the layout of the parameter file.
using namespace field;

// The class entries of the default table, by level.
enum Entry : std::size_t { sysop, asstsysop, extra, privil, normal, disgrace, twit };

// Entry is an unscoped enum, so its value converts to the plain index that class_field takes:
// sysop is 0 and twit is 6. The order of the enumerators must therefore follow the table; moving
// one would silently point every expectation built on it at another class.
constexpr std::size_t at(Entry entry, std::size_t offset_in_entry) {
  return class_field(entry, offset_in_entry);
}

// The flag byte of the questionnaire.
const HeadField questionnaire_on = byte_at(new_user_questionnaire, 1);

// Every control file of these tests opens with a comment line: ";" is the comment character.
const std::string opening = "; class statements\n";

// Besides naming the field each item sets, the cases fix the edges of the time limits. A limit of
// 100 passes silently, while 101 is warned about but still stored. Numbers wrap as signed 16-bit
// values: 65535 becomes 65535 - 65536 = -1, which is below the warning threshold and so is stored
// without a word.
TEST(ClassStatements, DefineChangesOneLimitOfTheNamedClass) {
  // Each case gives a name, the statements, and the fields expected with their values. Where a
  // warning is due, an empty member follows and then the warning text, so the {} must stay to keep
  // the text in its place. "time 20 cume 25" lists call_limit alone because the rest of the line
  // after the first number has no effect.
  const std::vector<Settings> cases = {
      {"per-call limit", "define extra time 75\n", {{at(extra, call_limit), 75}}},
      {"per-day limit", "define privil cume 90\n", {{at(privil, day_limit), 90}}},
      {"logon rate after a word that is not examined",
       "define normal logon baud 1200\n",
       {{at(normal, logon_baud), 1200}}},
      {"any word may stand before the logon rate",
       "define twit logon at 2400\n",
       {{at(twit, logon_baud), 2400}}},
      {"file baud", "define disgrace file baud 300\n", {{at(disgrace, file_baud), 300}}},
      {"file limit", "define asstsysop file limit 500\n", {{at(asstsysop, download_limit), 500}}},
      {"capitals everywhere",
       "DEFINE PRIVILEGED FILE LIMIT 200\n",
       {{at(privil, download_limit), 200}}},
      {"mixed case and longer words",
       "Definition Asstsysops Timer 50\n",
       {{at(asstsysop, call_limit), 50}}},
      {"the other spelling of privilege",
       "define privelege cume 40\n",
       {{at(privil, day_limit), 40}}},
      {"time and cume on one line set only the per-call limit",
       "define normal time 20 cume 25\n",
       {{at(normal, call_limit), 20}}},
      {"a later definition overwrites",
       "define twit time 5\ndefine twit time 7\n",
       {{at(twit, call_limit), 7}}},
      {"limits of several classes",
       "define sysop file baud 9600\ndefine twit cume 3\n",
       {{at(sysop, file_baud), 9600}, {at(twit, day_limit), 3}}},
      {"a number is read past other text",
       "define normal file limit of 60 kilobytes\n",
       {{at(normal, download_limit), 60}}},
      {"a download limit is not a time limit",
       "define sysop file limit 5000\n",
       {{at(sysop, download_limit), 5000}}},
      {"a rate of 0 and of 19200",
       "define extra logon baud 0\ndefine extra file baud 19200\n",
       {{at(extra, logon_baud), 0}, {at(extra, file_baud), 19200}}},
      {"per-call limit of 100 passes silently",
       "define sysop time 100\n",
       {{at(sysop, call_limit), 100}}},
      {"per-call limit of 101 is warned about and kept",
       "define sysop time 101\n",
       {{at(sysop, call_limit), 101}},
       {},
       warning("Sysop", 101)},
      {"per-day limit of 120",
       "define normal cume 120\n",
       {{at(normal, day_limit), 120}},
       {},
       warning("Normal", 120)},
      {"the warning names the class by its shown name",
       "define privileged time 200\n",
       {{at(privil, call_limit), 200}},
       {},
       warning("Privil", 200)},
      {"one warning for each statement",
       "define twit cume 999\ndefine disgrace time 101\ndefine extra time 100\n",
       {{at(twit, day_limit), 999}, {at(disgrace, call_limit), 101}, {at(extra, call_limit), 100}},
       {},
       warning("Twit", 999) + warning("Disgrace", 101)},
      {"a number that reads as negative is stored without a warning",
       "define sysop cume 65535\n",
       {{at(sysop, day_limit), -1}}},
  };
  expect_settings(cases, opening);
}

// The level options and pre-register write the same field, new_user_level, so the last such
// statement wins: "logon pre" followed by "logon level normal" leaves 2, and not 30000. The
// questionnaire has a byte of its own and survives a later level statement.
TEST(ClassStatements, LogonSettlesHowNewCallersAreAdmitted) {
  // An empty field list expects the defaults to stand, as with disgrace, which is already the
  // default level. In "logon quest level extra" the first option settles the statement, so the
  // level after it is not read and only the questionnaire byte is listed.
  const std::vector<Settings> cases = {
      {"questionnaire", "logon questionnaire\n", {questionnaire_on}},
      {"the spelling of the fault message", "LOGON QUESTIONAIRE\n", {questionnaire_on}},
      {"pre-register ends at the hyphen", "logon pre-register\n", {{new_user_level, 30000}}},
      {"pre alone", "logon Pre\n", {{new_user_level, 30000}}},
      {"level twit", "logon level twit\n", {{new_user_level, -2}}},
      {"level normal, in capitals", "LOGON LEVEL NORMAL\n", {{new_user_level, 2}}},
      {"level privilege", "logon level privilege\n", {{new_user_level, 4}}},
      {"level extra, the highest allowed", "logon level Extra\n", {{new_user_level, 6}}},
      {"level disgrace is the default", "logon level disgrace\n", {}},
      {"a later level overwrites pre", "logon pre\nlogon level normal\n", {{new_user_level, 2}}},
      {"a later pre overwrites a level",
       "logon level extra\nlogon pre\n",
       {{new_user_level, 30000}}},
      {"the questionnaire and the level are separate statements",
       "logon questionnaire\nlogon level privil\n",
       {questionnaire_on, {new_user_level, 4}}},
      {"each statement sets one option", "logon quest level extra\n", {questionnaire_on}},
      {"a longer statement word", "logons pre\n", {{new_user_level, 30000}}},
  };
  expect_settings(cases, opening);
}

// The cases also fix the order of the checks: the level word, then its class entry, then the item,
// then the number and its range. Thus "define hidde what" fails on the class and never reaches the
// bad item. Hidden and private are known level words without an entry in the class table, which
// sets them apart from "sys", an unknown level. Baud rates refuse what time limits accept: 40000
// wraps to 40000 - 65536 = -25536 and is an invalid rate.
TEST(ClassStatements, FaultsAreReportedWithMessageAndDetail) {
  const std::vector<Fault> cases = {
      {"Hidden has no class", "define hidden time 30\n", fault(2, "CLASS", "internal failure")},
      {"the pre-register level has no class", "define private file limit 5\n",
       fault(2, "CLASS", "internal failure")},
      {"the class is looked up before the item", "define hidde what\n",
       fault(2, "CLASS", "internal failure")},
      {"too short a level", "define sys time 30\n", fault(2, "Unknown privilege level", "sys")},
      {"a digit is not a level", "define 4 time 30\n", fault(2, "Unknown privilege level", "4")},
      {"no level", "define\n", fault(2, "Unknown privilege level", "")},
      {"no item", "define normal\n", fault(2, "Define what?", "")},
      {"an unknown item", "define normal speed 30 minutes\n",
       fault(2, "Define what?", " 30 minutes")},
      {"too short an item", "define normal tim 30\n", fault(2, "Define what?", " 30")},
      {"the item stands in a comment", "define normal ; time 30\n",
       fault(2, "Define what?", "; time 30")},
      {"file with nothing after it", "define normal file\n",
       fault(2, "`BAUD' or `LIMIT' expected", "")},
      {"file with another word", "define normal file size 30\n",
       fault(2, "`BAUD' or `LIMIT' expected", "")},
      {"file with too short a limit", "define normal file lim 30\n",
       fault(2, "`BAUD' or `LIMIT' expected", "")},
      {"file with too short a baud", "define normal file bau 30\n",
       fault(2, "`BAUD' or `LIMIT' expected", "")},
      {"a number after logon is the skipped word", "define normal logon 1200\n",
       fault(2, "Number expected", "define normal logon 1200")},
      {"time without a number", "define normal time\n",
       fault(2, "Number expected", "define normal time")},
      {"a file rate above 19200", "define normal file baud 19201\n",
       fault(2, "Invalid baud rate", "define normal file baud 19201")},
      {"a logon rate that reads as negative", "define normal logon baud 40000\n",
       fault(2, "Invalid baud rate", "define normal logon baud 40000")},
      {"the fault comes after a warning", "define sysop time 500\ndefine hidden time 5\n",
       compile_opening + warning("Sysop", 500) +
           fault(3, "CLASS", "internal failure").substr(compile_opening.size())},
      {"no option", "logon\n",
       fault(2, "EXPECTED: `Level', `Pre-register', or `Questionaire'", "")},
      {"too short an option", "logon que\n",
       fault(2, "EXPECTED: `Level', `Pre-register', or `Questionaire'", "")},
      {"an unknown option", "logon lev extra\n",
       fault(2, "EXPECTED: `Level', `Pre-register', or `Questionaire'", " extra")},
      {"the option stands in a comment", "logon ; quest\n",
       fault(2, "EXPECTED: `Level', `Pre-register', or `Questionaire'", "; quest")},
      {"level above Extra", "logon level asstsysop\n",
       fault(2, "Illegal new user class", "Asstsysop")},
      {"level Sysop", "logon level SYSOP\n", fault(2, "Illegal new user class", "Sysop")},
      {"level Hidden", "logon level hidden\n", fault(2, "Illegal new user class", "Hidden")},
      {"the pre-register level is named by its number", "logon level private\n",
       fault(2, "Illegal new user class", "30000")},
      {"level with no level", "logon level\n", fault(2, "Unknown privilege level", "")},
      {"level with too short a name", "logon level tw\n",
       fault(2, "Unknown privilege level", "tw")},
  };
  // The same opening must be passed here as the line numbers in the table assume; one more line in
  // it would shift each of them by one.
  expect_faults(cases, opening);
}

}  // namespace
}  // namespace tarn::test
