// The compiler's driver: the run from the command line to the parameter file.
#pragma once

#include <string>

namespace tarn {

/// Compiles the control file of the base name into its parameter file; returns the exit status.
int run_compiler(const std::string& base);

}  // namespace tarn
