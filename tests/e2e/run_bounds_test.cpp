// The runs of the end-to-end tests leave nothing behind: a run that outlives its bound ends with
// all it started (a hung game with its X server and the helpers it started), and a run that
// ends while something it started runs on ends that too, without waiting for it.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// Whether the process is gone, or dead and only waiting to be reaped, within five seconds.
bool ends_soon(pid_t pid) {
  const std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
  for (int i = 0; i < 500; ++i) {
    const std::string stat = testsupport::read_file(stat_path);
    const size_t name_end = stat.rfind(')');
    if (stat.empty() || (name_end != std::string::npos && name_end + 2 < stat.size() &&
                         stat[name_end + 2] == 'Z')) {
      return true;
    }
    usleep(10 * 1000);
  }
  return false;
}

TEST(RunBounds, ARunEndsWithAllItStarted) {
  struct Case {
    const char* what;
    const char* script;  // $1: the file that takes the pid of the process it starts
    int bound_s;
  };
  const Case cases[] = {
      {"the run outlives its bound", "sleep 300 & echo $! > \"$1\"; wait", 1},
      // The process left behind holds the run's output open.
      {"the run ends while what it started runs on", "sleep 300 & echo $! > \"$1\"", 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    const std::string pid_file = dir / "pid";
    const auto started = std::chrono::steady_clock::now();
    const auto r = testsupport::run_program("/bin/sh", {"-c", c.script, "sh", pid_file}, dir.path(),
                                            {}, c.bound_s);
    const auto took = std::chrono::steady_clock::now() - started;
    const pid_t left = std::atoi(testsupport::read_file(pid_file).c_str());
    ASSERT_GT(left, 0) << r.output;
    const bool ended = ends_soon(left);
    EXPECT_TRUE(ended);
    EXPECT_LT(took, std::chrono::seconds(60));
    // The test itself leaves nothing behind either. Only a process still running is killed: the
    // number of one that ended may belong to another process by now.
    if (!ended) kill(left, SIGKILL);
  }
}

}  // namespace
