// Byte sources that tests and fuzz targets share: a control file handed out as a slow pipe may
// deliver it, since how the bytes arrive must not change what is read.
#pragma once

#include <cstdint>
#include <span>

#include "language/text_reader.h"

namespace tarn {

/// A control file held in memory and handed out one byte a read.
class OneByteSource final : public ByteSource {
 public:
  explicit OneByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  long read(std::span<std::uint8_t> buffer, int& /*error*/) override {
    if (bytes_.empty() || buffer.empty()) return 0;
    buffer[0] = bytes_[0];
    bytes_ = bytes_.subspan(1);
    return 1;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace tarn
