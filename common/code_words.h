// The words in which tools show the coded values of settings: the control language's own words
// for each code (a method, a date style, a kill mode, a port, a busy mode, an attribute bit, a
// level), kept here as data so that tools beside the language need not read its tables.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/parameter_record.h"

namespace tarn {

/// A stored code and the word that a control file gives it with.
struct CodeWord {
  int code;
  const char* word;
};

/// The methods of the outside and zero statements.
inline constexpr std::array<CodeWord, 4> method_value_words{{
    {METHOD_EXIT, "exit"},
    {METHOD_CHAIN, "chain"},
    {METHOD_DOS, "dos"},
    {METHOD_RUN, "run"},
}};

/// The date styles that a date statement writes as words; 0 and every negative style have the
/// words below.
inline constexpr std::array<CodeWord, 5> date_style_value_words{{
    {DATE_YYMMDD, "yymmdd"},
    {DATE_MM_DD_YY_SLASH, "mm/dd/yy"},
    {DATE_MM_DD_YY_DASH, "mm-dd-yy"},
    {DATE_DD_MMM_YYYY, "dd mmm yyyy"},
    {DATE_DD_MMM_YY, "dd mmm yy"},
}};

/// Date style 0, which no statement writes: the default, with which the host chooses.
inline constexpr char AUTOMATIC_DATE_WORD[] = "automatic";

/// Every negative date style: no dates.
inline constexpr char NO_DATE_WORD[] = "none";

/// The words in which the chart shows the methods, by stored code, each as wide as its column:
/// not the control language's own, for the chart calls `chain' Exec and `run' Chain.
inline constexpr std::array<const char*, 5> method_chart_words{"---- ", "Exit ", "Exec ", "Chain",
                                                               "DOS  "};

/// Method code 0: no method.
inline constexpr char NO_METHOD_WORD[] = "none";

/// The words of the kill statement.
inline constexpr std::array<CodeWord, 3> kill_value_words{{
    {KILL_ALWAYS, "always"},
    {KILL_ASK, "ask"},
    {KILL_NEVER, "never"},
}};

/// The serial ports of the modem statement.
inline constexpr std::array<CodeWord, 2> port_value_words{{
    {PORT_COM1, "com1"},
    {PORT_COM2, "com2"},
}};

/// The busy modes of the modem statement.
inline constexpr std::array<CodeWord, 2> busy_value_words{{
    {BUSY_OFFHOOK, "offhook"},
    {BUSY_DTR, "dtr"},
}};

/// A message attribute bit and the words of a matrix statement that set it.
struct AttributeWord {
  std::uint16_t bit;
  const char* words;
};

/// The message attributes in the order of the language's tables, which the chart keeps too.
inline constexpr std::array<AttributeWord, 8> attribute_value_words{{
    {ATTR_PRIVATE, "priv"},
    {ATTR_CRASH, "crash"},
    {ATTR_FILE_ATTACH, "file attach"},
    {ATTR_FILE_REQUEST, "file request"},
    {ATTR_FILE_UPDATE, "file update"},
    {ATTR_KILL_SENT, "kill"},
    {ATTR_AUDIT_TRAIL, "audit"},
    {ATTR_RECEIPT_REQUEST, "receipt"},
}};

/// The word of a code, or nullptr when the code has none.
const char* word_of_code(std::span<const CodeWord> words, int code);

/// The word of a level as a control file writes it: the level table's name in small letters
/// ("normal", "asstsysop"); nothing for a level that the table does not name.
std::optional<std::string> level_word(std::int16_t level);

}  // namespace tarn
