// The modem, outside, zero and date statements.
#include "language/statements/modem_statements.h"

#include <algorithm>
#include <string>

#include "language/reader.h"

namespace tarn {
namespace {

void modem_init(Compilation& c) {
  pool_add_string(c, StringSlot::modem_init, read_rest_of_line(c).c_str());
}
void modem_com1(Compilation& c) { store(c, &ParameterRecord::com_port, PORT_COM1); }
void modem_com2(Compilation& c) { store(c, &ParameterRecord::com_port, PORT_COM2); }
void modem_dtr(Compilation& c) { store(c, &ParameterRecord::busy_method, BUSY_DTR); }
void modem_offhook(Compilation& c) { store(c, &ParameterRecord::busy_method, BUSY_OFFHOOK); }

}  // namespace

constexpr KeywordTable<ModemWord, 5> modem_words{
    "modem word",
    {{
        {"init", "init", 4, modem_init},
        {"com1", "com1", 4, modem_com1},
        {"com2", "com2", 4, modem_com2},
        {"dtr", "dtr", 3, modem_dtr},
        {"offhook", "offhook", 7, modem_offhook},
    }},
    Fault::modem_what,
    FaultDetail::rest_of_line,
};

// "dos" is tried before "run", and the codes are not in the order of the words.
constexpr KeywordTable<std::uint8_t, 4> method_words{
    "method",
    {{
        {"exit", "exit", 4, METHOD_EXIT},
        {"chain", "chain", 5, METHOD_CHAIN},
        {"dos", "dos", 3, METHOD_DOS},
        {"run", "run", 3, METHOD_RUN},
    }},
    Fault::method_expected,
    FaultDetail::whole_line,
};

// Compared with the text as written: "dd mmm yyyy" comes before "dd mmm yy", which it begins with.
// The reading position stays at the start of the text, so the rest of the line is the text.
constexpr KeywordTable<std::int16_t, 6> date_styles{
    "date style",
    {{
        {"yymmdd", "yymmdd", 6, DATE_YYMMDD},
        {"mm/dd/yy", "mm/dd/yy", 8, DATE_MM_DD_YY_SLASH},
        {"mm-dd-yy", "mm-dd-yy", 8, DATE_MM_DD_YY_DASH},
        {"dd mmm yyyy", "dd mmm yyyy", 11, DATE_DD_MMM_YYYY},
        {"dd mmm yy", "dd mmm yy", 9, DATE_DD_MMM_YY},
        {"none", "none", 4, DATE_NONE},
    }},
    Fault::date_format_expected,
    FaultDetail::rest_of_line,
};

void parse_modem(Compilation& c) {
  const ModemWord word = expect_keyword(c, modem_words);
  word(c);
}

void parse_method(Compilation& c, RecordField<std::uint8_t> method, StringSlot command) {
  store(c, method, expect_keyword(c, method_words));
  skip_white_space(c);
  const std::uint16_t offset = pool_append(c, line_rest(c));
  store_text(c, command, offset, line_rest(c));
}

void parse_date(Compilation& c) {
  const std::string style = read_rest_of_line(c);
  const auto& row = find_row_or_report(c, date_styles, style.c_str());
  if (c.origins != nullptr) {
    // The value is the style's words, not what follows them on the line.
    const auto compared = static_cast<std::size_t>(row.match_length);
    c.reader.read_end = c.reader.read_begin + std::min(compared, style.size());
  }
  store(c, &ParameterRecord::date_style, row.action);
}

}  // namespace tarn
