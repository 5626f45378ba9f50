// The signals that ask the program to end.
//
// SIGINT and SIGTERM are SDL's: once SDL's events run it turns them into its quit event, and the
// library ends the game as after a confirmed close of its window (the player's files written);
// before that and after they end the process as the system's default does. A hang-up (the
// terminal or session that started the game went away) means the same and is taken as SIGTERM
// in every phase.
//
// SIGPIPE, which the system sends for a write into a pipe or socket whose reader has gone, ends
// nothing once a connection to the display server is made (video starts, a message box is
// shown): such a write fails as any failed write does. That connection is such a socket, and
// its server may end while the game draws. An ignored signal stays ignored across exec, so every
// program the game starts gets the default back: those program_start.h starts (the opener, the
// message-box helper), and whatever the child of a fork starts (SDL's own message box forks).
//
// While a question waits for its answer (message_box.h), the thread that would turn SIGINT or
// SIGTERM into SDL's quit event may be the one that waits: the window thread, or start-up's.
// The end watch notes such a signal for the question, which then goes, and hands it on to the
// handler from before (SDL's, or the default, which ends the process), so that the end runs as
// it does without a question.
//
// State: the process's dispositions of SIGHUP and SIGPIPE, and a fork handler that puts SIGPIPE's
// back to the default in the child. The end watch's handler, how many watches are open and
// whether it saw a signal, per binary (the game program's questions and the library's each have
// theirs; a signal passes through both handlers when both watch).
#pragma once

namespace platform {

// From now on SIGHUP raises SIGTERM, so that whoever handles SIGTERM handles it; a SIGHUP that
// the process was started to ignore (nohup) stays ignored.
void hangup_as_terminate();

// From now on a write whose reader has gone fails with EPIPE instead of ending the process; the
// child of a fork starts with SIGPIPE at its default.
void broken_pipe_as_error();

// Between begin and end (any thread; they may nest and overlap across threads) SIGINT and SIGTERM
// are noted by the end watch before they go on to the handler from before. A signal that the
// process ignores is not noted. The last end puts the handler from before back, unless another
// has taken the signal meanwhile (SDL's puts itself back as it runs).
void end_signal_watch_begin();
void end_signal_watch_end();

// Whether the end watch has noted a signal since the process started: from then on the program
// is ending. Only calls that a signal handler may make.
bool end_signal_seen();

}  // namespace platform
