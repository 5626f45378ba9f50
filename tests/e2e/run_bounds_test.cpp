// The runs of the end-to-end tests leave nothing behind: a run that outlives its bound ends with
// all it started (a hung game with its X server and the helpers it started), and a run that
// ends while something it started runs on ends that too, without waiting for it. What is left
// gets the time to end by itself (an X server removes its lock and socket), and a test program
// ended by a signal ends what its run started first.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/fifo_trap.h"
#include "support/game_folder.h"
#include "support/placed_file.h"
#include "support/process_group.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/x_leftovers.h"

namespace {

// Whether the process is gone, or dead and only waiting to be reaped, within 20 s: what ends it
// may have a group's grace to wait first (2.5 s), and a loaded machine takes its time.
bool ends_soon(pid_t pid) {
  const std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
  for (int i = 0; i < 2000; ++i) {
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

// Waits up to `seconds` for the file to hold a pid; 0 when it does not.
pid_t pid_in(const std::string& path, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    const std::string text = testsupport::read_file(path);
    if (!text.empty() && text.back() == '\n') return std::atoi(text.c_str());
    usleep(10 * 1000);
  }
  return 0;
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

// A process that the run left and that cleans up as SIGTERM ends it has done so when the run
// returns: here it removes its marker.
TEST(RunBounds, WhatARunLeavesEndsByItself) {
  testsupport::TempDir dir;
  const std::string marker = dir / "marker";
  const char* script =
      "(trap 'rm -f \"$1\"; exit 0' TERM; : > \"$1\"; while :; do sleep 1; done) & "
      "while [ ! -e \"$1\" ]; do sleep 0.1; done";
  const auto r =
      testsupport::run_program("/bin/sh", {"-c", script, "sh", marker}, dir.path(), {}, 120);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_FALSE(std::filesystem::exists(marker)) << r.output;
}

// An X server that a run started on a display it names (which makes a lock), and that runs on
// after the run's program ends, is ending as the run ends: it removes its display's lock, which a
// server killed on its way leaves for every later server that looks for a free display by the
// locks to climb past. The run says which lock and the server it names. (Another server may have
// taken the number since: its lock names itself.) A number that another test program's server
// takes meanwhile is passed for the next.
TEST(RunBounds, AnXServerARunStartedRemovesItsLock) {
  if (!testsupport::x_server_available()) GTEST_SKIP() << "no Xvfb";
  const char* script =
      "n=$1; up() { [ -S \"/tmp/.X11-unix/X$n\" ] && "
      "[ \"$(tr -dc 0-9 < \"/tmp/.X$n-lock\")\" = \"$server\" ]; } 2> /dev/null; "
      "while [ $n -lt $(($1 + 50)) ]; do "
      "Xvfb \":$n\" -nolisten tcp > /dev/null 2>&1 & server=$!; "
      "i=0; while ! up && kill -0 $server 2> /dev/null && [ $i -lt 600 ]; do "
      "sleep 0.1; i=$((i + 1)); done; "
      "up && break; n=$((n + 1)); done; "
      "up && echo \"lock /tmp/.X$n-lock server $server\"";
  const std::string display = std::to_string(testsupport::free_display(800));
  const auto r = testsupport::run_program("/bin/sh", {"-c", script, "sh", display}, {}, {}, 120);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const size_t said = r.output.find("lock ");
  ASSERT_NE(said, std::string::npos) << r.output;
  char lock[64] = {};
  int server = 0;
  ASSERT_EQ(std::sscanf(r.output.c_str() + said, "lock %63s server %d", lock, &server), 2)
      << r.output;
  EXPECT_NE(std::atoi(testsupport::read_file(lock).c_str()), server)
      << lock << " still names the ended server";
}

// An X server of the run's that does not end within the grace (a busy machine holds it back;
// the stand-in here takes no SIGTERM at all) is killed, and the lock and socket of its display,
// which it cannot remove itself then, go with it: every later server that looks for a free
// display by the locks would climb past them. What another server made in their place since would
// stay, as does the lock of another display, even one whose text is no process id at all or one
// that is no file at all (anyone may make one in /tmp; a FIFO must not hold the run's end up).
TEST(RunBounds, AnXServerTooSlowToEndLeavesNoLockOrSocket) {
  int other = 0, fifo_display = 0;
  const auto foreign = testsupport::place_display_lock(700, testsupport::PlacedFile::Kind::kRegular,
                                                       std::string(30, '9') + "\n", &other);
  ASSERT_TRUE(foreign);
  const auto fifo = testsupport::place_fifo_trap_as_a_lock(other + 1, &fifo_display);
  ASSERT_TRUE(fifo) << "no FIFO could be made as a lock";
  const std::string fifo_lock = testsupport::display_lock(fifo_display);
  // The stand-in server takes the first display from the given one on whose lock and socket it
  // can make, as a server does: each made under a name of its own and linked into place, which
  // fails where anything is there (another test program may take a number meanwhile). Its lock
  // holds its pid, blank-padded as a server writes it, its socket is a plain file; it ignores
  // SIGTERM and runs on after the run's program ends. The run says the server and its display.
  testsupport::TempDir dir;
  const char* script =
      "[ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix; "
      "(trap '' TERM; lock=$(mktemp /tmp/.stand-in-lock.XXXXXX) && "
      "socket=$(mktemp /tmp/.X11-unix/.stand-in.XXXXXX) || exit 1; "
      "printf '%10d\\n' $(sh -c 'echo $PPID') > \"$lock\"; n=$1; "
      "while [ $n -lt $(($1 + 100)) ]; do "
      "if ln -T \"$lock\" \"/tmp/.X$n-lock\" 2> /dev/null; then "
      "ln -T \"$socket\" \"/tmp/.X11-unix/X$n\" 2> /dev/null && break; "
      "rm -f \"/tmp/.X$n-lock\"; fi; n=$((n + 1)); done; "
      "[ $n -lt $(($1 + 100)) ] || n=none; rm -f \"$lock\" \"$socket\"; echo $n > \"$2\"; "
      "exec sleep 300) & "
      "while [ ! -s \"$2\" ]; do sleep 0.1; done; echo server $! display $(cat \"$2\")";
  const auto r = testsupport::run_program(
      "/bin/sh", {"-c", script, "sh", std::to_string(fifo_display + 1), dir / "display"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  int server = 0, display = 0;
  ASSERT_EQ(std::sscanf(r.output.c_str(), "server %d display %d", &server, &display), 2)
      << r.output;
  const std::string lock = testsupport::display_lock(display);
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
  EXPECT_TRUE(ends_soon(server)) << "the server " << server << " runs on";
  const bool lock_left = testsupport::x_lock_pid(display) == server;
  EXPECT_FALSE(lock_left) << lock << " is still there";
  std::error_code e;
  const bool socket_left =
      std::filesystem::is_regular_file(std::filesystem::symlink_status(socket, e));
  EXPECT_FALSE(socket_left) << socket << " is still there";
  EXPECT_TRUE(std::filesystem::exists(foreign->path())) << foreign->path() << ", another's, went";
  EXPECT_FALSE(fifo->waited_on()) << "the run's end waited on the FIFO at " << fifo_lock;
  EXPECT_TRUE(std::filesystem::is_fifo(fifo_lock)) << fifo_lock << ", another's, went";
  // Only what the stand-in made is removed: another's server may have the number by now.
  if (lock_left) std::filesystem::remove(lock, e);
  if (lock_left && socket_left) std::filesystem::remove(socket, e);
}

// A run's program starts with every signal at its default and none blocked, as a launcher starts
// a game, whatever the test program was started with: under nohup it ignores SIGHUP, as a
// shell's background job SIGINT, and a runner may ignore or block others. A signal sent to the
// program ends it then, and so does the SIGTERM that a killed test program's end sends it.
TEST(RunBounds, ARunsProgramTakesTheSignalsTheTestProgramIgnores) {
  struct Case {
    const char* what;
    int signal;
    bool blocked;  // blocked in the test program instead of ignored
  };
  const Case cases[] = {
      {"SIGHUP ignored, as under nohup", SIGHUP, false},
      {"SIGINT ignored, as in a background job", SIGINT, false},
      {"SIGTERM ignored", SIGTERM, false},
      {"SIGTERM blocked", SIGTERM, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct sigaction disposition {};
    sigset_t signal_only, mask;
    sigemptyset(&signal_only);
    sigaddset(&signal_only, c.signal);
    if (c.blocked) {
      ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &signal_only, &mask), 0);
    } else {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      ASSERT_EQ(sigaction(c.signal, &ignore, &disposition), 0);
    }
    testsupport::RunControl control;
    control.signal = c.signal;
    control.after_output = "up";
    const auto r =
        testsupport::run_program("/bin/sh", {"-c", "echo up; exec sleep 60"}, {}, {}, 10, control);
    if (c.blocked) {
      pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    } else {
      sigaction(c.signal, &disposition, nullptr);
    }
    EXPECT_EQ(r.end_signal, c.signal) << "ended after " << r.ms_after_signal << " ms: " << r.output;
  }
}

// A test program ended by a signal (Ctrl+C, a SIGTERM, a hang-up) ends the run it has going,
// with all that run started, and then still ends by the signal. One killed, which cannot, has it
// ended all the same: not only the run's program, which hears of its parent's end, but what
// that started too. The stand-in test program takes the signal as one started from a terminal
// does, whatever this one was started with: a wrapper may start it with signals blocked.
TEST(RunBounds, ATestProgramEndedByASignalEndsWhatItsRunStarted) {
  struct Case {
    int signal;
    // This test program forks the stand-in with SIGINT, SIGTERM and SIGHUP blocked, else with
    // them unblocked.
    bool blocked;
  };
  const Case cases[] = {{SIGINT, false},  {SIGTERM, false}, {SIGHUP, false},
                        {SIGKILL, false}, {SIGINT, true},   {SIGTERM, true}};
  for (const Case& c : cases) {
    const int signal = c.signal;
    SCOPED_TRACE(std::string(strsignal(signal)) + (c.blocked ? ", started blocked" : ""));
    testsupport::TempDir dir;
    const std::string pid_file = dir / "pid";
    sigset_t ending, mask;
    sigemptyset(&ending);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, s);
    ASSERT_EQ(pthread_sigmask(c.blocked ? SIG_BLOCK : SIG_UNBLOCK, &ending, &mask), 0);
    // A group of its own, ended with this test program: what this one ends, it ends too.
    const pid_t test_program = testsupport::fork_watched_group();
    if (test_program != 0) pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    ASSERT_GE(test_program, 0);
    if (test_program == 0) {
      // As one started from a terminal has it (the group's child has none blocked or ignored).
      if (signal != SIGKILL) ::signal(signal, SIG_DFL);
      testsupport::run_program("/bin/sh",
                               {"-c", "sleep 300 & echo $! > \"$1\"; wait", "sh", pid_file},
                               dir.path(), {}, 120);
      _exit(0);
    }
    const pid_t left = pid_in(pid_file, 60);
    EXPECT_GT(left, 0);
    kill(test_program, signal);
    int status = 0;
    EXPECT_TRUE(testsupport::reap_watched_group(test_program, &status))
        << "the test program did not end";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    if (left <= 0) continue;
    const bool ended = ends_soon(left);
    EXPECT_TRUE(ended);
    if (!ended) kill(left, SIGKILL);
  }
}

// A run that still writes into the test's temporary folder as it ends, after the test program
// has gone (a game writes its files as a SIGTERM ends it, making their folders anew), leaves
// nothing there either: the folder's guard removes it only once the runs have been ended.
TEST(RunBounds, WhatARunWritesAsItEndsGoesWithTheTestsFolder) {
  testsupport::TempDir dir;
  const std::string said = dir / "said", written = dir / "written";
  const pid_t test_program = testsupport::fork_watched_group();
  ASSERT_GE(test_program, 0);
  if (test_program == 0) {
    const testsupport::TempDir own;
    testsupport::write_file(own / "up", "");
    // Says its folder once the shell's trap is set, and says when its late write has come.
    testsupport::run_program("/bin/sh",
                             {"-c",
                              "trap 'sleep 0.3; mkdir -p \"$0/saves\"; : > \"$2\"; exit 0' TERM; "
                              "echo \"$0\" > \"$1\"; while :; do sleep 0.1; done",
                              own.path(), said, written},
                             {}, {}, 120);
    _exit(0);
  }
  std::string folder;
  for (int i = 0; i < 6000 && folder.empty(); ++i) {
    const std::string text = testsupport::read_file(said);
    if (!text.empty() && text.back() == '\n') folder = text.substr(0, text.size() - 1);
    if (folder.empty()) usleep(10 * 1000);
  }
  kill(test_program, SIGKILL);
  int status = 0;
  EXPECT_TRUE(testsupport::reap_watched_group(test_program, &status));
  ASSERT_FALSE(folder.empty()) << "the stand-in made no folder";
  // Looked at once the late write has come, or a minute later (a run killed within its grace
  // before it wrote, as on a machine too busy, writes nothing).
  bool gone = false;
  for (int i = 0; i < 6000 && !gone; ++i) {
    gone = std::filesystem::exists(written) && !std::filesystem::exists(folder);
    if (!gone) usleep(10 * 1000);
  }
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder << " is still there";
}

}  // namespace
