// TarnCtl's check mode: the control file checked as a compile reads it, every finding printed on
// standard output as soon as it is known, in the form that editors read.
#pragma once

#include <string>


namespace tarn {

/// Finds the control file of the base name as a compile does, checks it and prints the report on
/// standard output; returns the exit status: 0 when no error was found, 1 otherwise.
int run_check(const std::string& base);

}  // namespace tarn
