// The statements that describe the machine and how the host hands it over to other programs: the
// modem, the outside and zero commands, and the date style of file listings.
#pragma once

#include <cstdint>

namespace tarn {

/// Reads "modem <word>": the setup text ("init"), the port ("com1", "com2") or the busy method
/// ("dtr", "offhook").
void parse_modem();

/// Reads "<statement> <method> <command>": stores the method's code in `method` and the rest of
/// the line, exactly as written, in the pool, pointing `command` at it.
void parse_method(std::uint8_t& method, std::uint16_t& command);

/// Reads "date <style>": the rest of the line, compared as written with the date styles.
void parse_date();

}  // namespace tarn
