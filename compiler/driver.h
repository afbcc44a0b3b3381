// The compiler's driver: the run from the command line to the parameter file.
#pragma once

namespace tarn {

/// Runs the compiler on its command line; returns the exit status.
int run_compiler(int argc, char** argv);

}  // namespace tarn
