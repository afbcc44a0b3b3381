// The lists, bits and limits of the setup's forms, and the statement lines of each setting.
#include "setup/choices.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "common/parameter_record.h"
#include "common/settings.h"
#include "common/text_bytes.h"

namespace tarn::setup {
namespace {

// The most characters a statement line may hold, counted with the statement's own words and the
// spaces; longest_text and longest_command subtract from it.
constexpr std::size_t LINE_LIMIT = 126;

// The digits of each of the catalogue's modem rates, which the check takes without a word.
constexpr auto rate_digits = [] {
  std::array<std::array<char, 6>, modem_rates.size()> digits{};
  for (std::size_t i = 0; i < modem_rates.size(); ++i) {
    std::array<char, 6> reversed{};
    std::size_t count = 0;
    for (int rate = modem_rates[i]; count == 0 || rate != 0; rate /= 10) {
      reversed[count++] = static_cast<char>('0' + rate % 10);
    }
    for (std::size_t j = 0; j < count; ++j) digits[i][j] = reversed[count - 1 - j];
  }
  return digits;
}();

constexpr auto rates = [] {
  std::array<Choice, modem_rates.size()> choices{};
  for (std::size_t i = 0; i < modem_rates.size(); ++i) {
    choices[i] = {rate_digits[i].data(), rate_digits[i].data(), modem_rates[i]};
  }
  return choices;
}();

// The levels that new callers may be given, after the word "logon".
constexpr std::array<Choice, 6> new_user_levels{{
    {"Twit", "level twit", LEVEL_TWIT},
    {"Disgrace", "level disgrace", LEVEL_DISGRACE},
    {"Normal", "level normal", LEVEL_NORMAL},
    {"Privil", "level privilege", LEVEL_PRIVIL},
    {"Extra", "level extra", LEVEL_EXTRA},
    {"Pre-registered (30000)", "pre-register", PRE_REGISTER_LEVEL},
}};

// Every level that has a name, and the pre-registered one.
constexpr std::array<Choice, 9> levels{{
    {"Twit", "twit", LEVEL_TWIT},
    {"Disgrace", "disgrace", LEVEL_DISGRACE},
    {"Normal", "normal", LEVEL_NORMAL},
    {"Privil", "privilege", LEVEL_PRIVIL},
    {"Extra", "extra", LEVEL_EXTRA},
    {"Asstsysop", "asstsysop", LEVEL_ASSTSYSOP},
    {"Sysop", "sysop", LEVEL_SYSOP},
    {"Hidden", "hidden", LEVEL_HIDDEN},
    {"Pre-registered (30000)", "private", PRE_REGISTER_LEVEL},
}};

constexpr std::array<Choice, 7> date_styles{{
    {"automatic", "", 0},
    {"yymmdd", "yymmdd", DATE_YYMMDD},
    {"mm/dd/yy", "mm/dd/yy", DATE_MM_DD_YY_SLASH},
    {"mm-dd-yy", "mm-dd-yy", DATE_MM_DD_YY_DASH},
    {"dd mmm yy", "dd mmm yy", DATE_DD_MMM_YY},
    {"dd mmm yyyy", "dd mmm yyyy", DATE_DD_MMM_YYYY},
    {"none", "none", DATE_NONE},
}};

constexpr std::array<Choice, 3> kill_modes{{
    {"never", "never", KILL_NEVER},
    {"ask", "ask", KILL_ASK},
    {"always", "always", KILL_ALWAYS},
}};

constexpr std::array<Choice, 2> ports{{
    {"com1", "com1", PORT_COM1},
    {"com2", "com2", PORT_COM2},
}};

constexpr std::array<Choice, 2> busy_modes{{
    {"offhook", "offhook", BUSY_OFFHOOK},
    {"dtr", "dtr", BUSY_DTR},
}};

// The chart names two of the methods otherwise than the statement words do.
constexpr std::array<Choice, 5> methods{{
    {"not set", "", 0},
    {"exit", "exit", METHOD_EXIT},
    {"chain (the chart shows Exec)", "chain", METHOD_CHAIN},
    {"run (the chart shows Chain)", "run", METHOD_RUN},
    {"dos", "dos", METHOD_DOS},
}};

// The message attributes, in the order of the matrix statement's words.
constexpr auto bits = [] {
  std::array<AttributeBit, attribute_value_words.size()> made{};
  for (std::size_t i = 0; i < made.size(); ++i) {
    const AttributeWord& attribute = attribute_value_words[i];
    made[i] = {attribute.words, attribute.words, attribute.bit};
  }
  return made;
}();

bool is_rate_limit(const Setting& setting) {
  return setting.kind == SettingKind::class_limit && setting.rate;
}

std::string_view key_of(const Setting& setting) { return setting.key; }

// The catalogue's words up to the first alternative (", ") or remark (" (").
std::string_view first_statement(const Setting& setting) {
  const std::string_view words = setting.words;
  // find gives npos, the largest value, for a mark that is not there, so the smaller result is the
  // first mark present; with neither, substr takes all the words. "a b (c), d" gives "a b".
  return words.substr(0, std::min(words.find(", "), words.find(" (")));
}

}  // namespace

// The switch has no default, so a compiler can warn when a new kind is added without a form.
FormKind form_kind(const Setting& setting) {
  switch (setting.kind) {
    case SettingKind::flag:
      return FormKind::flag;
    case SettingKind::number:
      return FormKind::number;
    case SettingKind::class_limit:
      return is_rate_limit(setting) ? FormKind::choice : FormKind::number;
    case SettingKind::rate:
    case SettingKind::port:
    case SettingKind::busy_mode:
    case SettingKind::level:
    case SettingKind::date_style:
    case SettingKind::kill_mode:
      return FormKind::choice;
    case SettingKind::method:
      return FormKind::method;
    case SettingKind::attribute_bits:
      return FormKind::bits;
    case SettingKind::text:
      return FormKind::text;
    case SettingKind::file_name:
      return FormKind::file_name;
    case SettingKind::read_only:
      return FormKind::not_edited;
  }
  return FormKind::not_edited;
}

// The spans point at the constant tables above, so they stay valid for the whole run.
std::span<const Choice> choices_of(const Setting& setting) {
  switch (setting.kind) {
    case SettingKind::rate:
      return rates;
    case SettingKind::class_limit:
      return is_rate_limit(setting) ? std::span<const Choice>(rates) : std::span<const Choice>();
    case SettingKind::level:
      // Tables of six and nine rows are different array types, so both arms become spans to give
      // the conditional one type.
      return key_of(setting) == "new_user_level" ? std::span<const Choice>(new_user_levels)
                                                 : std::span<const Choice>(levels);
    case SettingKind::date_style:
      return date_styles;
    case SettingKind::kill_mode:
      return kill_modes;
    case SettingKind::port:
      return ports;
    case SettingKind::busy_mode:
      return busy_modes;
    case SettingKind::method:
      return methods;
    default:
      return {};
  }
}

std::span<const AttributeBit> attribute_bits() { return bits; }

std::string statement_start(const Setting& setting) {
  const std::string_view first = first_statement(setting);
  switch (setting.kind) {
    case SettingKind::file_name:
      // "uses welcome" -> "file welcome": a name that file stores is not looked for first.
      return "file" + std::string(first.substr(first.find(' ')));
    case SettingKind::port:
    case SettingKind::busy_mode:
      return "modem";
    case SettingKind::level:
      if (key_of(setting) == "new_user_level") return "logon";
      break;
    case SettingKind::flag:
      // The catalogue names "show areas", which leaves the default; any other word switches it on.
      if (key_of(setting) == "show_names") return "show names";
      break;
    default:
      break;
  }
  // Statement words are read in lower case; the catalogue writes a class's level by its name.
  return ascii_lowered(first);
}

std::string statement_line(const Setting& setting, std::string_view words) {
  std::string line = statement_start(setting);
  // Without words the statement stands alone, with no space after it; "baud" with "2400" gives
  // "baud 2400".
  if (!words.empty()) {
    line += ' ';
    line += words;
  }
  return line;
}

std::size_t longest_text(const Setting& setting) {
  // The 1 is the space before the text: "file welcome" has 12 characters, which leaves 126 - 12 -
  // 1 = 113. The start must stay below 126 characters, as the unsigned subtraction would wrap
  // round.
  const std::size_t room = LINE_LIMIT - statement_start(setting).size() - 1;
  // For a method the line alone sets the limit, since LINE_LIMIT is more than room can be. A
  // negative maximum is raised to 0 before the cast, which would turn it into a huge size.
  const std::size_t catalogue = setting.kind == SettingKind::method
                                    ? LINE_LIMIT
                                    : static_cast<std::size_t>(std::max(setting.maximum, 0));
  return std::min(room, catalogue);
}

std::size_t longest_command(const Setting& setting, const Choice& method) {
  // The 2 counts the spaces before and after the method's words: a start of 10 characters and
  // "chain" leave 126 - 10 - 5 - 2 = 109.
  return LINE_LIMIT - statement_start(setting).size() - std::string_view(method.words).size() - 2;
}

std::int32_t smallest_typed(const Setting& setting) { return std::max(setting.minimum, 0); }

std::int32_t largest_typed(const Setting& setting) { return setting.maximum; }

// Folders have the same kind as other file names, so they are known by key. A new folder setting
// needs its key here, or names_a_display_file takes it for a display file.
bool names_a_folder(const Setting& setting) {
  const std::string_view key = setting.key;
  return key == "file_system" || key == "file_netinfo" || key == "file_fpath";
}

bool names_a_display_file(const Setting& setting) {
  return setting.kind == SettingKind::file_name && !names_a_folder(setting) &&
         key_of(setting) != "file_password";
}

}  // namespace tarn::setup
