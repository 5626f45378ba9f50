// The signals that ask the program to end.
//
// SIGINT, SIGTERM and SIGHUP (the terminal or session that started the game went away) ask the
// program to end. From its first step to its last the game takes them itself, in whichever
// phase it is: the game program from its first step (end_requests_take), the library from
// OrvInit to OrvUninit. A signal that comes is noted (end_signal_seen, end_signal_count), and
// the program ends by its own steps: no question is shown once one has come and one that is up
// goes (message_box.h), a start ends at its next step, and a running game ends as after a
// confirmed close of its window, the player's files written (the library's window events hand
// each noted signal on as a quit event). SDL's own handlers are not used (they only mark a quit
// event that nobody takes while a question waits, or before the game runs).
//
// A host that does not take them (a test that shows a box) still has its questions watched
// (end_signal_watch_begin): a signal is noted for the box and then handed on to the handler
// from before, the default among them, which ends the process.
//
// SIGPIPE, which the system sends for a write into a pipe or socket whose reader has gone, ends
// nothing once a connection to the display server is made (video starts, a message box is
// shown): such a write fails as any failed write does. That connection is such a socket, and
// its server may end while the game draws. An ignored signal stays ignored across exec, so every
// program the game starts gets the default back: those program_start.h starts (the opener, the
// message-box helper), and whatever the child of a fork starts (SDL's own message box forks).
//
// State: the process's disposition of SIGPIPE, and a fork handler that puts SIGPIPE's back to
// the default in the child. The end watch's handler, whether the binary takes the signals, how
// many boxes watch, how many signals it noted and the descriptor it wakes, per binary (the game
// program and the library each have theirs: a signal passes through both handlers when both
// watch, the library's first).
#pragma once

#include <cstdint>

namespace platform {

// From now on a write whose reader has gone fails with EPIPE instead of ending the process; the
// child of a fork starts with SIGPIPE at its default.
void broken_pipe_as_error();

// From take until release SIGINT, SIGTERM and SIGHUP are this binary's end requests: each is
// noted and handed on to the handler from before, except the default, which would end the
// process at once: the program ends by its own steps instead. A signal that the process ignores
// (nohup) stays ignored. Taking twice is taking once. Any thread.
void end_requests_take();
void end_requests_release();

// Between begin and end (any thread; they may nest and overlap across threads) the same
// signals are noted before they go on to the handler from before, even where the binary does
// not take them (then the default ends the process once the signal is noted). The last end
// puts the handler from before back, unless the binary takes them or another handler has taken
// a signal meanwhile.
void end_signal_watch_begin();
void end_signal_watch_end();

// Whether a signal has been noted since the process started: from then on the program is
// ending. How many were noted (each asks anew). Only calls that a signal handler may make.
bool end_signal_seen();
uint32_t end_signal_count();

// The descriptor (an eventfd) that each noted signal adds one to, so that a thread asleep on it
// wakes and hands the request on; -1 for none.
void end_signal_wake_set(int fd);

}  // namespace platform
