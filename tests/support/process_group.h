// The process group that a test's run of a program leads (see run_program.h), as the keeper of a
// test's own X server does (x_server.h): whether anything of it still runs, and how it ends when
// the test program itself is ended by a signal (Ctrl+C, SIGTERM, a hang-up). Without that, the
// game, the X server it draws on and the helpers they started run on without a parent, since a
// group of their own does not get the terminal's signals.
#pragma once

#include "support/x_leftovers.h"

namespace testsupport {

// How long what a group leaves has after SIGTERM to end by itself (a server removes its lock
// and socket as it ends) before it is killed.
constexpr int kGroupGraceMs = 2500;

// True while a process of the group runs; one that has ended and only waits to be reaped does
// not count. Safe in a signal handler.
bool group_runs(int group);

// Kills what is left of the group (SIGKILL) and removes the display's lock and socket of each X
// server of the group: those noted for it (note_x_server), even when nothing of the group runs,
// and those of a server of the group that holds a display's lock or listens on its socket. A killed
// server cannot remove them itself, and every later server that looks for a free display by
// the locks would climb past them. A file that another server made in their place since stays.
// Safe in a signal handler.
void kill_group(int group);

// Ends the `count` groups: SIGTERM to each, up to kGroupGraceMs for them to end by themselves,
// then kill_group for what is left. Safe in a signal handler.
void end_groups(const int* groups, int count);

// From watch_group until forget_group, a SIGINT, SIGTERM or SIGHUP that ends this process ends
// the group first (end_groups).
// The signal then ends the process as it would have. A signal that the test program handles or
// ignores itself is left to it. A group is forgotten before its leader is reaped, after which
// its number may pass to another process.
void watch_group(int group);
void forget_group(int group);

// Notes the files of the X server of the watched `group` (its display's socket, as it was when
// the server took clients), which kill_group removes: the display's number is known to the
// test alone where the server made no lock.
void note_x_server(int group, const XServerFiles& files);

// Forks a child that leads a process group of its own, watched from before a SIGINT, SIGTERM or
// SIGHUP can end the test program: none of them ends it between the fork and the watch. The
// child gets SIGTERM when the thread that forked it ends (the test program killed, which no
// handler sees), and ends as it does on a runner's SIGTERM. Returns as fork() does; the child,
// with no signal ignored or blocked (whatever the test program was started with), goes on to
// exec its program.
int fork_watched_group();

// Reaps `leader`, of a group forked by fork_watched_group, once it has ended: false when it did
// not end within a minute (the group is killed then). The group is forgotten first, while its
// number cannot pass to another.
bool reap_watched_group(int leader, int* status);

// Forks a guard: a process of its own, in a group of its own (the terminal's signals do not
// reach it) and with no descriptor open, that waits, and calls `at_end(what)` once the test
// program is gone, even killed, which no handler sees: what the test program would have done
// at its end. `at_end` runs in a forked copy of a process that may have other threads: it must
// be safe in a signal handler, and `what` points into memory as it was at the fork. The
// thread that forks must live as long as the guard is needed (its end counts as the test
// program's). Returns the guard's pid (-1 when there is none), to be ended by end_guard, which
// skips `at_end`, or by finish_guard, which has the guard call it first.
int fork_guard(void (*at_end)(const void* what), const void* what);
// The same with `at_start(what)` called by the guard before it waits, under the same terms:
// what it makes, the test program's end undoes, since the guard exists before it and ends only
// after `at_end`. A test program that ends meanwhile has its end wait until `at_start` is
// done. When `at_start` returns false the guard ends at once and -1 is returned.
int fork_guard(bool (*at_start)(void* what), void (*at_end)(const void* what), void* what);
void end_guard(int guard);
void finish_guard(int guard);

// A guard of the group (fork_guard) that ends the group as end_groups does. PR_SET_PDEATHSIG
// reaches only the group's leader, and what it started, or the leader itself when it does not
// end by the SIGTERM, would run on. To be ended before the group's leader is reaped, after which
// the group's number may pass to another.
int guard_group(int group);

}  // namespace testsupport
