// The plain compile's report of what it finds: a fault as the report that ends the run, and the
// time-limit warning, on the error stream.
#pragma once

#include "language/findings.h"

namespace tarn {

/// Prints each finding of a plain compile on the error stream, as the compiler has always
/// reported it.
class PlainReport final : public FindingSink {
 public:
  void add(const Finding& finding) override;
};

}  // namespace tarn
