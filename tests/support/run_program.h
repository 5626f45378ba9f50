// Runs a built program (the real Velmora, a tool) as a child process and collects its result.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
  int exit_code = -1;        // -1 when it did not end normally (signal, time-out)
  int end_signal = 0;        // the signal that ended it, 0 for none (or the time-out's kill)
  std::string output;        // stdout and stderr together
  int ms_after_signal = -1;  // with RunControl::signal: from the signal to the child's end
};

// A signal sent to the child (or to the process `signal_pid`, such as the X server the child
// draws on) once the child's output holds `after_output` (empty: at once) and then `after_ms`
// more have passed; 0: none.
// `probe`, when set, is called with the child's pid just before the signal (it may take its
// time; the child's output waits meanwhile); with no signal, at the signal's time all the same.
struct RunControl {
  int signal = 0;
  std::string after_output;
  int after_ms = 0;
  int signal_pid = 0;
  std::function<void(int pid)> probe;
};

// Runs program with args in folder cwd; env entries are added to (or replace) the current
// environment. The child leads a process group of its own: after timeout_s seconds the whole
// group is ended, and once the child has ended, whatever it left running in the group is ended
// too, so that no run leaves a process behind. Ended means SIGTERM, a short grace to end by
// itself (an X server removes its lock and socket), then SIGKILL. A signal that ends the test
// program (Ctrl+C) ends the group first, and a test program killed has it ended the same way
// by the run's guard (process_group.h).
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd = {},
                      const std::map<std::string, std::string>& env = {}, int timeout_s = 60,
                      const RunControl& control = {});

}  // namespace testsupport
