// TarnCtl's decompile mode: a control file written back from a parameter file on disk.
#pragma once

#include <string>

#include "decompile/decompiler.h"

namespace tarn {

/// Writes the control file of the base name's parameter file; returns the exit status: 0 when the
/// control file written compiles to the same bytes (the tidy form: to the same settings).
int run_decompiler(const std::string& base, DecompileForm form = DecompileForm::exact);

}  // namespace tarn
