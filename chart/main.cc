// TarnChart: prints a chart of every setting of a Tarn parameter file.
#include "chart/driver.h"

int main(int argc, char** argv) {
  try {
    return tarn::run_chart(argc, argv);
  } catch (const tarn::ProgramExit& stop) {
    return stop.status;
  }
}
