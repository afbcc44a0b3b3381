// The modem, outside, zero and date statements.
#include "compiler/modem_statements.h"

#include <string>

#include "common/parameter_record.h"
#include "compiler/driver.h"
#include "compiler/keywords.h"
#include "compiler/reader.h"

namespace tarn {
namespace {

ParameterRecord& record() { return parameters.record; }

void modem_init() {
  pool_add_string(record().slot(StringSlot::modem_init), read_rest_of_line().c_str());
}
void modem_com1() { record().com_port = PORT_COM1; }
void modem_com2() { record().com_port = PORT_COM2; }
void modem_dtr() { record().busy_method = BUSY_DTR; }
void modem_offhook() { record().busy_method = BUSY_OFFHOOK; }

using ModemWord = void (*)();

constexpr std::array<Keyword<ModemWord>, 5> modem_words{{
    {"init", 4, modem_init},
    {"com1", 4, modem_com1},
    {"com2", 4, modem_com2},
    {"dtr", 3, modem_dtr},
    {"offhook", 7, modem_offhook},
}};

// "dos" is tried before "run", and the codes are not in the order of the words.
constexpr std::array<Keyword<std::uint8_t>, 4> method_words{{
    {"exit", 4, METHOD_EXIT},
    {"chain", 5, METHOD_CHAIN},
    {"dos", 3, METHOD_DOS},
    {"run", 3, METHOD_RUN},
}};

// Compared with the text as written: "dd mmm yyyy" comes before "dd mmm yy", which it begins with.
constexpr std::array<Keyword<std::int16_t>, 6> date_styles{{
    {"yymmdd", 6, DATE_YYMMDD},
    {"mm/dd/yy", 8, DATE_MM_DD_YY_SLASH},
    {"mm-dd-yy", 8, DATE_MM_DD_YY_DASH},
    {"dd mmm yyyy", 11, DATE_DD_MMM_YYYY},
    {"dd mmm yy", 9, DATE_DD_MMM_YY},
    {"none", 4, DATE_NONE},
}};

}  // namespace

void parse_modem() {
  next_word();
  const ModemWord* word = find_keyword(modem_words, current_word());
  if (word == nullptr) control_file_error("Modem???", line_rest());
  (*word)();
}

void parse_method(std::uint8_t& method, std::uint16_t& command) {
  next_word();
  const std::uint8_t* code = find_keyword(method_words, current_word());
  if (code == nullptr) control_file_error("EXIT/CHAIN/DOS/RUN expected", reader.line_buffer.get());
  method = *code;
  skip_white_space();
  command = pool_append(line_rest());
}

void parse_date() {
  const std::string style = read_rest_of_line();
  const std::int16_t* code = find_keyword(date_styles, style.c_str());
  if (code == nullptr) control_file_error("Date format expected", style.c_str());
  record().date_style = *code;
}

}  // namespace tarn
