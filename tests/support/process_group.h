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

// Ends the process as ctest ends a test program that outlives its time-out: it is stopped, so
// that it starts nothing more, every process below it by parent pid is ended so in turn, and then
// it is killed. None of them gets a signal it could handle.
void kill_with_all_below(int pid);

// Sleeps `ms` milliseconds, through the signals handled meanwhile. Safe in a signal handler.
void sleep_ms(int ms);

// Puts each signal that this process ignores back to its default, as a program started afresh
// has them. Safe in a signal handler.
void put_ignored_signals_back();

}  // namespace testsupport
