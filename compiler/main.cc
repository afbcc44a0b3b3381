// TarnCtl: compiles a control file into the parameter file of the Tarn host.
#include "compiler/driver.h"

int main(int argc, char** argv) {
  try {
    return tarn::run_compiler(argc, argv);
  } catch (const tarn::ProgramExit& stop) {
    return stop.status;
  }
}
