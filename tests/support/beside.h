// Processes beside the test program rather than below it. ctest ends a test program that
// outlives its time-out by killing it together with every process below it by parent pid, at
// once, with no signal it could handle. A process forked twice, whose parent is then the
// system's reaper instead of the test program, outlives that kill and can undo what the test
// program and the processes it started made: it ends what they started, and removes what they
// made.
//
// Such a process is tied to the test program by a socket whose other end the test program
// holds alone (its forked copies aside, which end with it): whatever ends the test program, even
// that kill, the process reads the socket's end. A process beside the test program is reaped by
// the system's reaper; scripts/test.sh runs ctest under one of its own (reap_orphans), since
// some containers' first process reaps nothing.
#pragma once

namespace testsupport {

struct Beside {
  // In the test program: the process's pid, -1 when none could be forked. 0 in the process.
  int pid = -1;
  // This side's end of the socket.
  int link = -1;
};

// Forks a process beside the test program. In it (pid 0) it leads a process group of its own
// (the terminal's signals do not reach it), has no descriptor open but its end of the socket and
// the `count` descriptors of `kept`, and starts with no signal ignored (what the test program
// ignores is put back to its default) and none blocked, as a program it starts should have them:
// what it writes to its socket goes by send_all, which a peer's end does not turn into a SIGPIPE.
// It runs in a forked copy of a process that may have other threads: only what is safe in a signal
// handler, and it ends by _exit.
Beside fork_beside(const int* kept = nullptr, int count = 0);

// Closes every descriptor but the `count` in `kept` (which it sorts). Safe in a signal handler.
void close_all_but(int* kept, int count);

// Writes all `size` bytes to the socket `link` (a peer that has gone is no error that ends the
// writer); false when it could not. Safe in a signal handler.
bool send_all(int link, const void* bytes, unsigned long size);

// Reads `size` bytes from `link`; false at its end or on an error. Safe in a signal handler.
bool read_all(int link, void* bytes, unsigned long size);

// Reads from `link` until its other end has gone (the process beside has ended): what it
// says meanwhile is passed over. Safe in a signal handler.
void wait_for_the_end_of(int link);

struct Duty;

// A guard: a process beside the test program that calls `at_end(what)` once the test program
// is gone, however it ended, or once the guard is finished: what the test program would have
// done at its end. An ending signal sent to the guard itself (SIGINT, SIGTERM, SIGHUP) has it
// do the same. With `at_start`, the guard first calls `at_start(what)`, which makes what
// `at_end` undoes: since the guard is there before it and goes only after `at_end`, no moment
// of the test program's end leaves it. `what` points into memory as it was at the fork; both run
// in the guard on fork_beside's terms. Only the process that made the guard finishes or
// dismisses it: a forked copy of that process lets go of its end of the socket alone.
class Guard {
 public:
  Guard(void (*at_end)(const void* what), const void* what);
  // running() is false when `at_start` returned false (the guard has ended then). `settle_ms`:
  // how long `at_end` waits after an end of the test program that did not finish the guard, for
  // what its runs and servers leave to be ended first (they have a grace to end by themselves).
  Guard(bool (*at_start)(void* what), void (*at_end)(const void* what), void* what,
        int settle_ms = 0);
  // A guard whose copy of `what`, `size` bytes, the test program replaces as it goes (tell()).
  Guard(void (*at_end)(const void* what), void* what, unsigned size);
  // finish()
  ~Guard();
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

  // False when no guard could be forked, or `at_start` made nothing.
  bool running() const { return pid_ > 0; }
  // The guard's pid, -1 when it does not run.
  int pid() const { return pid_; }
  // Has the guard call `at_end`, and waits for its end.
  void finish();
  // Ends the guard without `at_end`, and waits for its end.
  void dismiss();
  // Replaces the guard's copy of `what` (of the guard made with its size) with `size` bytes.
  void tell(const void* what, unsigned size);

 private:
  explicit Guard(const Duty& duty);
  void end(char how);

  int pid_ = -1;
  int link_ = -1;
  int owner_ = 0;
};

}  // namespace testsupport
