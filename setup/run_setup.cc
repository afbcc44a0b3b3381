// The setup's loop: draw, wait for a key, a resize or a signal, step the model, and carry out
// what the step requests through the board's three calls.
#include "setup/run_setup.h"

#include "platform/output.h"
#include "platform/terminal.h"
#include "setup/board.h"
#include "setup/terminal.h"

namespace tarn::setup {
namespace {

// How long the loop waits for a key before it looks for a signal or a hang-up.
constexpr int KEY_WAIT_MS = 100;

// What the loop keeps between keys. The board is the control file as opened, while the pending
// edits live in `state` until a save hands them over. The options stay because a reload opens the
// same base again and a save asks whether to compile.
struct Session {
  SetupOptions options;
  Board board;
  SetupState state;
  bool last_save_failed = false;
};

// Made at the start and again after a reload, when `is_new` may have changed.
std::string title_of(const Board& board) {
  return board.is_new ? board.control_file + " (a new file)" : board.control_file;
}

// Carries out what a step requests, and what the steps that follow from it request, until one
// requests nothing more; true when the user leaves.
bool carry_out(Session& session, Step step) {
  for (;;) {
    session.state = std::move(step.state);
    switch (step.request) {
      case Request::none:
        return false;
      case Request::quit:
        return true;
      case Request::plan: {
        Plan plan = plan_edits(session.board, session.state.edits);
        session.state = with_plan(std::move(session.state), std::move(plan.lines),
                                  std::move(plan.refusals), std::move(plan.warnings));
        return false;
      }
      case Request::save:
      case Request::save_warned:
      case Request::retry_compile: {
        const SaveSteps steps = step.request == Request::retry_compile
                                    ? SaveSteps::parameter_file_only
                                : session.options.compile ? SaveSteps::control_and_parameter_file
                                                          : SaveSteps::control_file_only;
        const std::vector<Edit> edits =
            step.request == Request::retry_compile ? std::vector<Edit>{} : session.state.edits;
        Saved saved = save_edits(session.board, edits, steps, step.request == Request::save_warned);
        if (saved.board) session.board = std::move(*saved.board);
        session.last_save_failed = saved.outcome.status != SaveStatus::saved;
        step = after_save(std::move(session.state), saved.outcome);
        break;
      }
      case Request::reload: {
        Opening opening = open_board(session.options.base);
        if (opening.board) {
          session.board = std::move(*opening.board);
          session.state = with_values(std::move(session.state), session.board.values);
          session.state.title = title_of(session.board);
        } else {
          session.state.message = opening.error;
          session.state.message_is_warning = true;
        }
        return false;
      }
      case Request::look_up_file: {
        const FileLookup lookup = look_up_display_file(session.state.file_to_look_up);
        session.state = with_file_lookup(std::move(session.state), lookup);
        return false;
      }
    }
  }
}

// Returns the exit status, so that a caller can report and leave in one statement.
int fail(const std::string& reason) {
  platform::print_error("TarnSetup: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int run_setup(const SetupOptions& options) {
  if (!platform::runs_on_terminal()) {
    return fail(std::string("standard input and standard output must be ") +
                platform::terminal_kind());
  }
  Opening opening = open_board(options.base);
  if (!opening.board) return fail(opening.error);
  const platform::HeldSignals signals;
  int signal = 0;
  int status = 0;
  {
    std::string error;
    const std::unique_ptr<Terminal> terminal = open_terminal(error);
    if (terminal == nullptr) return fail(error);
    Session session{options, std::move(*opening.board), {}, false};
    session.state = start_state(title_of(session.board), session.board.values, terminal->rows(),
                                terminal->columns(), session.board.problem);
    for (;;) {
      terminal->show(render(session.state));
      const TerminalEvent event = terminal->next_event(KEY_WAIT_MS);
      signal = signals.arrived();
      if (signal != 0) break;
      if (platform::terminal_hung_up()) {
        status = 1;
        break;
      }
      if (event.kind == TerminalEvent::Kind::resized) {
        session.state = resized(std::move(session.state), terminal->rows(), terminal->columns());
      } else if (event.kind == TerminalEvent::Kind::key &&
                 carry_out(session, press(std::move(session.state), event.key))) {
        status = session.last_save_failed ? 1 : 0;
        break;
      }
    }
  }
  if (signal != 0) platform::end_by_signal(signal);
  return status;
}

}  // namespace tarn::setup
