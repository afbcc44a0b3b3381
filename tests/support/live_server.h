// TarnCtl --lsp running beside the test, spoken to one message at a time as an editor speaks to
// it: what a batch of input cannot show (a folder removed between two messages, a client that
// stops reading). POSIX programs only.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/lsp_client.h"

namespace tarn::test {

class LiveServer {
 public:
  /// Starts TarnCtl --lsp (with `extra_args`) in `folder`.
  LiveServer(const std::string& folder, const std::vector<std::string>& extra_args = {});
  ~LiveServer();
  LiveServer(const LiveServer&) = delete;
  LiveServer& operator=(const LiveServer&) = delete;

  /// Writes the bytes to the server's input; false when it no longer reads.
  bool write(std::string_view bytes);
  bool send(const json& message) { return write(framed_messages({message})); }

  /// The next message that the server writes, or nothing at the end of its output.
  std::optional<json> receive();

  /// The next publishDiagnostics of the document, passing over other messages.
  json diagnostics_of(const std::string& uri);

  /// The peak resident memory of the server so far (VmHWM), in KB.
  long peak_memory_kb() const;

  /// Closes the server's input and waits for its end: its exit status, or -1 after a signal.
  int finish();

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string pending_;  // bytes of the output read and not yet handed out
};

}  // namespace tarn::test
