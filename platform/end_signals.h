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
// State: the process's dispositions of SIGHUP and SIGPIPE, and a fork handler that puts SIGPIPE's
// back to the default in the child.
#pragma once

namespace platform {

// From now on SIGHUP raises SIGTERM, so that whoever handles SIGTERM handles it; a SIGHUP that
// the process was started to ignore (nohup) stays ignored.
void hangup_as_terminate();

// From now on a write whose reader has gone fails with EPIPE instead of ending the process; the
// child of a fork starts with SIGPIPE at its default.
void broken_pipe_as_error();

}  // namespace platform
