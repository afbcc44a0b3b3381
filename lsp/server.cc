// The server's loop: a reader thread turns standard input into frames as they come, and the loop
// handles every frame that has come before it checks, so that of changes that queued up while a
// check ran only the newest text is checked. The reader waits while the loop is behind (an editor
// that does not read the answers blocks the loop's writes), so that the input waits in the pipe,
// not in memory.
#include "lsp/server.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "lsp/document.h"
#include "lsp/framing.h"
#include "lsp/session.h"
#include "platform/output.h"
#include "platform/platform.h"
#include "platform/serving.h"

namespace tarn {
namespace {

// The frames that the reader thread has read and the loop not yet handled; shared by the two.
struct Inbox {
  std::mutex lock;
  std::condition_variable arrived;
  std::condition_variable taken;
  std::deque<lsp::Frame> frames;
  std::size_t bytes = 0;  // that the frames in `frames` take
  bool ended = false;     // the input ended or failed, or can no longer be framed
  int error = 0;
  // How the reader ends. It never ends on its own while the loop goes on: under Wine the thread
  // library of the Windows build, ending a detached thread, cleared the record that the loop's
  // own thread-local look-ups then read, and the loop's next exception spun forever on a lock
  // of that cleared record. As the server ends the loop sets `closing` and waits until the reader
  // has finished (`reader_done`), then joins it; or until it is blocked in a read (`reading`),
  // which cannot be called back: the process then ends with the reader in the read, where it
  // holds no lock that the cleanup at exit could wait for, and a read that returns after that
  // is followed by a wait for the end of the process, not by a step more.
  std::condition_variable quiet;
  bool closing = false;
  bool reading = false;
  bool reader_done = false;
};

// Says that the reader has finished: the loop may join it.
void finish_reader(Inbox& inbox) {
  inbox.reader_done = true;
  inbox.quiet.notify_all();
}

// Reads standard input, and tells the loop while it waits in the read; `stop` when the server is
// ending.
long read_input(Inbox& inbox, std::span<std::uint8_t> block, int& error, bool& stop) {
  {
    const std::lock_guard<std::mutex> hold(inbox.lock);
    if ((stop = inbox.closing)) {
      finish_reader(inbox);
      return 0;
    }
    inbox.reading = true;
    inbox.quiet.notify_all();
  }
  const long got = platform::read_standard_input(block, error);
  std::unique_lock<std::mutex> hold(inbox.lock);
  inbox.reading = false;
  // The loop may have let the process end while this read waited: a wait that never ends.
  if (inbox.closing) inbox.quiet.wait(hold, [] { return false; });
  return got;
}

// Stops the reader before the server ends: joins it once it has finished, or leaves it blocked in
// a read.
class ReaderStop {
 public:
  ReaderStop(const std::shared_ptr<Inbox>& inbox, std::thread reader)
      : inbox_(inbox), reader_(std::move(reader)) {}
  ~ReaderStop() {
    std::unique_lock<std::mutex> hold(inbox_->lock);
    inbox_->closing = true;
    inbox_->taken.notify_all();
    inbox_->quiet.wait(hold, [&] { return inbox_->reading || inbox_->reader_done; });
    const bool finished = inbox_->reader_done;
    hold.unlock();
    if (finished) {
      reader_.join();
    } else {
      reader_.detach();
    }
  }
  ReaderStop(const ReaderStop&) = delete;
  ReaderStop& operator=(const ReaderStop&) = delete;

 private:
  std::shared_ptr<Inbox> inbox_;
  std::thread reader_;
};

// Past this many bytes of frames not yet handled the reader reads no more until the loop takes
// them.
constexpr std::size_t inbox_limit = 4 * 1024 * 1024;

void read_frames(const std::shared_ptr<Inbox>& inbox) {
  lsp::FrameReader reader;
  std::vector<std::uint8_t> block(64 * 1024);
  for (;;) {
    int error = 0;
    bool stop = false;
    const long got = read_input(*inbox, block, error, stop);
    if (stop) return;
    std::vector<lsp::Frame> frames;
    bool lost = false;
    if (got > 0) {
      reader.add(std::string_view(reinterpret_cast<const char*>(block.data()),
                                  static_cast<std::size_t>(got)));
      while (auto frame = reader.next()) {
        lost = lost || frame->stream_lost;
        frames.push_back(std::move(*frame));
      }
    }
    std::unique_lock<std::mutex> hold(inbox->lock);
    for (lsp::Frame& frame : frames) {
      // A frame of no body counts too: a stream of empty frames must stop the reader as well.
      inbox->bytes += sizeof frame + frame.body.size() + frame.problem.size();
      inbox->frames.push_back(std::move(frame));
    }
    if (got <= 0 || lost) {
      inbox->ended = true;
      inbox->error = got < 0 ? error : 0;
    }
    inbox->arrived.notify_one();
    if (got <= 0 || lost) {
      // Nothing more to read: the reader waits to be joined as the server ends.
      inbox->taken.wait(hold, [&] { return inbox->closing; });
      finish_reader(*inbox);
      return;
    }
    inbox->taken.wait(hold, [&] { return inbox->bytes <= inbox_limit || inbox->closing; });
  }
}

// The log file of --log, and whether a write of it failed (said once, on the error stream).
struct LogFile {
  std::optional<std::string> path;
  bool failed = false;
};

// Appends the session's log lines to the log file, if there is one.
void write_log(lsp::Session& session, LogFile& log) {
  if (log.path && !log.failed && !session.log.empty()) {
    std::string text;
    for (const std::string& line : session.log) {
      text += line;
      text += '\n';
    }
    if (const int error = platform::append_to_file(*log.path, text)) {
      log.failed = true;
      platform::print_error("TarnCtl --lsp: %s: %s\n", log.path->c_str(),
                            platform::error_description(error).c_str());
    }
  }
  session.log.clear();
}

// Sends what the session has to send; false when standard output is gone.
bool send_outbox(lsp::Session& session) {
  int error = 0;
  // Each message is written as it stands: a copy of them all would double a large answer.
  for (const std::string& body : session.outbox) {
    if (error == 0) error = platform::write_standard_output(lsp::frame_header(body.size()));
    if (error == 0) error = platform::write_standard_output(body);
  }
  session.outbox.clear();
  if (error != 0)
    session.log.push_back(lsp::concat("standard output: ", platform::error_description(error)));
  return error == 0;
}

// Ends the server when its input can no longer be framed: the editor starts a new one.
int end_unframed_stream(lsp::Session& session, LogFile& log, const std::string& problem) {
  const std::string what = lsp::concat("the input can no longer be framed: ", problem);
  platform::print_error("TarnCtl --lsp: %s\n", what.c_str());
  session.log.push_back(what);
  write_log(session, log);
  return 1;
}

// Ends the server when its output is gone: nothing it does can reach the editor.
int end_without_output(lsp::Session& session, LogFile& log) {
  session.log.push_back("the output is gone");
  write_log(session, log);
  return 1;
}

}  // namespace

int run_language_server(const std::optional<std::string>& log_file, int usage_status) {
  if (log_file) {
    if (const int error = platform::check_appendable_file(*log_file)) {
      platform::print_error("TarnCtl --lsp: %s: %s\n", log_file->c_str(),
                            platform::error_description(error).c_str());
      return usage_status;
    }
  }
  platform::fail_writes_to_closed_output();
  LogFile log{log_file};
  lsp::Session session;
  session.log.push_back("TarnCtl --lsp started");
  const auto inbox = std::make_shared<Inbox>();
  // The reader may be blocked in a read when the loop ends: it owns its share of the inbox and
  // ends with the process.
  const ReaderStop stop_reader(inbox, std::thread(read_frames, inbox));
  for (;;) {
    std::deque<lsp::Frame> frames;
    bool ended = false;
    {
      std::unique_lock<std::mutex> hold(inbox->lock);
      inbox->arrived.wait(hold, [&] { return !inbox->frames.empty() || inbox->ended; });
      frames.swap(inbox->frames);
      inbox->bytes = 0;
      inbox->taken.notify_one();
      ended = inbox->ended;
      if (ended && inbox->error != 0) {
        session.log.push_back(
            lsp::concat("standard input: ", platform::error_description(inbox->error)));
      }
    }
    for (const lsp::Frame& frame : frames) {
      if (frame.stream_lost) return end_unframed_stream(session, log, frame.problem);
      if (frame.problem.empty()) {
        lsp::handle_message(session, frame.body);
      } else {
        lsp::handle_malformed_frame(session, frame.problem);
      }
      if (!send_outbox(session)) return end_without_output(session, log);
      if (session.exit_status) break;
    }
    if (!session.exit_status) {
      lsp::publish_changed_documents(session);
      if (!send_outbox(session)) return end_without_output(session, log);
    }
    write_log(session, log);
    if (session.exit_status) return *session.exit_status;
    if (ended) {
      session.log.push_back("the input ended without exit");
      write_log(session, log);
      return 1;
    }
  }
}

}  // namespace tarn
