// The compiler's driver: the run from the command line to the parameter file.
#pragma once

#include <string>

namespace tarn {

/// The base name that argument `index` of the command line gives, cut as every mode of the
/// compiler cuts it; "Bbs" when there is no such argument.
std::string base_name_argument(int argc, char** argv, int index);

/// The name of the control file of a base name: the base with the extension Ctl.
std::string control_file_name(const std::string& base);

/// Compiles the control file of the base name into its parameter file; returns the exit status.
int run_compiler(const std::string& base);

}  // namespace tarn
