// TarnCtl's decompile mode: a control file written back from a parameter file on disk.
#pragma once

namespace tarn {

/// Runs the decompile mode. `argv[0]` is the option that chose it and `argv[1]`, if given, the
/// base name; returns the exit status: 0 when the control file written compiles to the same bytes.
int run_decompiler(int argc, char** argv);

}  // namespace tarn
