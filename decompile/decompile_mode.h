// TarnCtl's decompile mode: a control file written back from a parameter file on disk.
#pragma once

#include <string>

#include "decompile/decompiler.h"

namespace tarn {

/// Writes the control file of the base name's parameter file; returns the exit status: 0 when the
/// control file written compiles to the same bytes (the tidy form: to the same settings).
/// With `keep_dos_bytes` the texts keep their DOS bytes whatever the locale; otherwise a file whose
/// texts hold DOS characters is written in UTF-8 behind the byte-order mark in a UTF-8 locale.
int run_decompiler(const std::string& base, DecompileForm form = DecompileForm::exact,
                   bool keep_dos_bytes = false);

}  // namespace tarn
