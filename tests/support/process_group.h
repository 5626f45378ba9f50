// The process group that a test's run of a program leads (see run_program.h): whether anything
// of it still runs, and how it ends when the test program itself is ended by a signal (Ctrl+C,
// SIGTERM, a hang-up). Without that, the game, the X server it draws on and the helpers they
// started run on without a parent, since a group of their own does not get the terminal's
// signals.
#pragma once

#include <signal.h>

namespace testsupport {

// How long what a group leaves has after SIGTERM to end by itself (a server removes its lock
// and socket as it ends) before it is killed.
constexpr int kGroupGraceMs = 2500;

// True while a process of the group runs; one that has ended and only waits to be reaped does
// not count. Safe in a signal handler.
bool group_runs(int group);

// Holds back SIGINT, SIGTERM and SIGHUP in the calling thread from the start of a group until
// it is watched, so that none of them ends the test program between the two.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld() { release(); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  // Lets them through again, as before. A forked child calls it before it starts its program.
  void release();

 private:
  sigset_t before_;
  bool held_ = false;
};

// From watch_group until forget_group, a SIGINT, SIGTERM or SIGHUP that ends this process ends
// the group first: SIGTERM, up to kGroupGraceMs for it to end, then SIGKILL for what is left.
// The signal then ends the process as it would have. A signal that the test program handles or
// ignores itself is left to it. A group is forgotten before its leader is reaped, after which
// its number may pass to another process.
void watch_group(int group);
void forget_group(int group);

}  // namespace testsupport
