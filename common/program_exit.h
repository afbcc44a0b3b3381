// How a run ends once its failure has been reported: the exception unwinds to main, which returns
// the status, so that a failure never ends the process from deep inside the code.
#pragma once

namespace tarn {

/// Thrown to end the run with an exit status once the failure has been reported.
struct ProgramExit {
  int status;
};

}  // namespace tarn
