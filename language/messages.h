// Every message with which a compile reports a fault in the control file, in one table: the
// reference, the check mode and the tests name the same texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarn {

/// The faults of a control file, one for each message.
enum class Fault : std::uint8_t {
  command_expected,
  not_a_command,
  number_expected,
  invalid_baud_rate,
  unknown_privilege_level,
  out_of_room,
  unknown_file_type,
  name_too_long,
  file_not_found,
  path_without_backslash,
  memovfl,
  protocol_expected,
  no_class,
  define_what,
  baud_or_limit_expected,
  logon_option_expected,
  illegal_new_user_class,
  crash_expected,
  crashmail_expected,
  exit_expected,
  exit_value_out_of_range,
  matrix_what,
  msg_attr_expected,
  echo_what,
  kill_word_expected,
  modem_what,
  method_expected,
  date_format_expected,
  foreign_character,
};

/// The number of faults.
inline constexpr std::size_t FAULT_COUNT = static_cast<std::size_t>(Fault::foreign_character) + 1;

/// A fault: its stable name, as findings name it, and its message, exactly as the report prints
/// it.
struct FaultEntry {
  Fault fault;
  const char* name;
  const char* message;
};

/// Every fault, in the order of `Fault`.
inline constexpr std::array<FaultEntry, FAULT_COUNT> faults{{
    {.fault = Fault::command_expected, .name = "command_expected", .message = "Command expected"},
    {.fault = Fault::not_a_command,
     .name = "not_a_command",
     .message = "Not a command or a comment"},
    {.fault = Fault::number_expected, .name = "number_expected", .message = "Number expected"},
    {.fault = Fault::invalid_baud_rate,
     .name = "invalid_baud_rate",
     .message = "Invalid baud rate"},
    {.fault = Fault::unknown_privilege_level,
     .name = "unknown_privilege_level",
     .message = "Unknown privilege level"},
    {.fault = Fault::out_of_room, .name = "out_of_room", .message = "Out of room for texts"},
    {.fault = Fault::unknown_file_type,
     .name = "unknown_file_type",
     .message = "Unknown file type"},
    {.fault = Fault::name_too_long, .name = "name_too_long", .message = "name too long"},
    {.fault = Fault::file_not_found, .name = "file_not_found", .message = "File not found"},
    {.fault = Fault::path_without_backslash,
     .name = "path_without_backslash",
     .message = "A path specifier MUST end with `\\'"},
    {.fault = Fault::memovfl, .name = "memovfl", .message = "memovfl"},
    {.fault = Fault::protocol_expected,
     .name = "protocol_expected",
     .message = "KERMIT/WXMODEM/ZMODEM expected"},
    {.fault = Fault::no_class, .name = "no_class", .message = "CLASS"},
    {.fault = Fault::define_what, .name = "define_what", .message = "Define what?"},
    {.fault = Fault::baud_or_limit_expected,
     .name = "baud_or_limit_expected",
     .message = "`BAUD' or `LIMIT' expected"},
    {.fault = Fault::logon_option_expected,
     .name = "logon_option_expected",
     .message = "EXPECTED: `Level', `Pre-register', or `Questionaire'"},
    {.fault = Fault::illegal_new_user_class,
     .name = "illegal_new_user_class",
     .message = "Illegal new user class"},
    {.fault = Fault::crash_expected,
     .name = "crash_expected",
     .message = "The word `CRASH' expected here"},
    {.fault = Fault::crashmail_expected,
     .name = "crashmail_expected",
     .message = "CRASHMAIL expected"},
    {.fault = Fault::exit_expected, .name = "exit_expected", .message = "EXIT expected"},
    {.fault = Fault::exit_value_out_of_range,
     .name = "exit_value_out_of_range",
     .message = "Exit value must be 5-255"},
    {.fault = Fault::matrix_what, .name = "matrix_what", .message = "matrix what?"},
    {.fault = Fault::msg_attr_expected,
     .name = "msg_attr_expected",
     .message = "Msg attr expected"},
    {.fault = Fault::echo_what, .name = "echo_what", .message = "echo what?"},
    {.fault = Fault::kill_word_expected,
     .name = "kill_word_expected",
     .message = "Kill `ALWAYS' or `ASK' or `NEVER' expected\n"},
    {.fault = Fault::modem_what, .name = "modem_what", .message = "Modem???"},
    {.fault = Fault::method_expected,
     .name = "method_expected",
     .message = "EXIT/CHAIN/DOS/RUN expected"},
    {.fault = Fault::date_format_expected,
     .name = "date_format_expected",
     .message = "Date format expected"},
    {.fault = Fault::foreign_character,
     .name = "foreign_character",
     .message = "Character not in the DOS character set"},
}};

// Each row stands at its fault's place, so that a row moved or left out is caught here.
static_assert([] {
  for (std::size_t i = 0; i < faults.size(); ++i) {
    if (static_cast<std::size_t>(faults[i].fault) != i || faults[i].name == nullptr ||
        faults[i].message == nullptr) {
      return false;
    }
  }
  return true;
}());

/// The detail of the fault `no_class`, a fixed text.
inline constexpr char no_class_detail[] = "internal failure";

/// The message of a fault.
constexpr const char* message_of(Fault fault) {
  return faults[static_cast<std::size_t>(fault)].message;
}

/// The stable name of a fault.
constexpr const char* name_of(Fault fault) { return faults[static_cast<std::size_t>(fault)].name; }

}  // namespace tarn
