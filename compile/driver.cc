// The compiler's driver: banner, defaults, file names, statistics and the parameter file.
#include "compile/driver.h"

#include <memory>
#include <new>
#include <string>

#include "common/file_names.h"
#include "common/program_exit.h"
#include "compile/file_error.h"
#include "compile/report.h"
#include "language/compilation.h"
#include "language/control_file.h"
#include "language/dispatcher.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace tarn {

namespace {

// Finds the control file (under its name, then in the folders of CTL and PATH) and compiles it.
void compile_control_file(Compilation& c, const std::string& name) {
  PlainReport report;
  c.sink = &report;
  // The file statements look up many display files in the same few folders.
  const platform::RememberedFolders folders;
  FoundControlFile found;
  if (const int error = open_control_file(name, found)) fatal_file_error(name, error);
  ControlFileSource file(found.file);
  platform::print_error("File with control information.....%s\n", name.c_str());
  TextReader text(file);
  try {
    if (const int error = compile_lines(c, text)) fatal_file_error(name, error);
  } catch (const StatementFailed&) {
    throw ProgramExit{1};
  }
}

}  // namespace

int run_compiler(const std::string& base) {
  platform::print_error("The TARN-VESK Control File Compiler, Version %d\n", PARAMETER_VERSION);
  platform::print_error(
      "Turns a control file into the parameter file that the Tarn host reads.\n\n");
  // The parameter area is too large for the stack of every host; it and the line buffers come
  // from the heap, and a heap without room for them ends the run as the host's tools always did.
  const std::unique_ptr<Compilation> compilation(new (std::nothrow) Compilation);
  if (!compilation) {
    platform::write_to_stream(platform::Stream::error, "MEMOVFL");
    return 1;
  }
  start_compilation(*compilation);

  const std::string control_name = control_file_name(base);
  compile_control_file(*compilation, control_name);

  const ParameterArea& parameters = compilation->parameters;
  platform::print_error("Cumulative size of paths..........%d\n", parameters.pool_used);
  platform::print_error("Total memory required for data....%d\n",
                        static_cast<int>(HEAD_SIZE) + parameters.pool_used);

  const std::string output_file_name = with_extension(control_name, "Prm");
  const platform::ReplaceOutcome replaced =
      platform::replace_file(output_file_name, parameter_file_bytes(parameters));
  if (replaced.error != 0 && replaced.new_file_in_place) {
    fatal_unconfirmed_parameter_file(output_file_name, replaced.error);
  }
  if (!replaced.access_list_kept) fatal_access_list_not_kept(output_file_name, replaced.error);
  if (replaced.error != 0) fatal_file_error(output_file_name, replaced.error);
  for (const std::string& name : replaced.attributes_not_kept) {
    platform::print_error(
        "%s: note: the new parameter file does not carry the old one's %s, which this process "
        "may not set\n",
        output_file_name.c_str(), name.c_str());
  }
  return 0;
}

}  // namespace tarn
