// The X servers of the tests' own leave nothing behind: a server that a test killed (a crashed
// display) could not remove its display's socket, which goes with the XServer; a file that
// another made in its place stays. A test program ended by a signal ends its servers first, and
// one killed ends them all the same.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "support/fifo_trap.h"
#include "support/process_group.h"
#include "support/temp_dir.h"
#include "support/x_leftovers.h"
#include "support/x_server.h"

namespace {

// Which file is at the path: its number and change time, which a file made in its place later
// does not share; {0, 0} when there is none.
std::pair<ino_t, long long> file_at(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {0, 0};
  return {st.st_ino, st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
}

// A display number from `from` on with neither a lock nor a socket.
int free_display(int from) {
  auto taken = [](int n) {
    std::error_code e;
    return std::filesystem::symlink_status("/tmp/.X" + std::to_string(n) + "-lock", e).type() !=
               std::filesystem::file_type::not_found ||
           std::filesystem::symlink_status("/tmp/.X11-unix/X" + std::to_string(n), e).type() !=
               std::filesystem::file_type::not_found;
  };
  while (taken(from)) ++from;
  return from;
}

// Anyone may make a display's lock in /tmp, of any kind: only a regular file's text names a
// server, and a lock of another kind is read at once as naming none (a plain open of a FIFO
// would wait for a writer for good) and stays.
TEST(XLeftovers, OnlyARegularLockNamesItsServer) {
  testsupport::TempDir dir;
  testsupport::write_file(dir / "pid", "      4242\n");
  enum Kind { kRegular, kFifo, kLink, kFolder };
  struct Case {
    const char* what;
    Kind kind;
    long pid;
  };
  const Case cases[] = {
      {"a regular file", kRegular, 4242},
      {"a FIFO", kFifo, 0},
      {"a link to a file that names a pid", kLink, 0},
      {"a folder", kFolder, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int display = free_display(900);
    const std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
    std::unique_ptr<testsupport::FifoTrap> fifo;
    switch (c.kind) {
      case kRegular:
        testsupport::write_file(lock, testsupport::read_file(dir / "pid"));
        break;
      case kFifo:
        fifo = std::make_unique<testsupport::FifoTrap>(lock);
        ASSERT_TRUE(fifo->made()) << lock;
        break;
      case kLink:
        ASSERT_EQ(symlink((dir / "pid").c_str(), lock.c_str()), 0) << lock;
        break;
      case kFolder:
        ASSERT_EQ(mkdir(lock.c_str(), 0700), 0) << lock;
        break;
    }
    EXPECT_EQ(testsupport::x_lock_pid(display), c.pid);
    if (fifo) {
      EXPECT_FALSE(fifo->waited_on()) << "the lock's reading waited on the FIFO";
    }
    std::error_code e;
    EXPECT_TRUE(std::filesystem::symlink_status(lock, e).type() !=
                std::filesystem::file_type::not_found)
        << lock << " went";
    fifo.reset();
    std::filesystem::remove(lock, e);
  }
}

TEST(XServer, AKilledServersSocketGoesWithIt) {
  if (!testsupport::xvfb_available()) GTEST_SKIP() << "no Xvfb";
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "another's file in its place" : "the killed server's socket");
    std::string socket;
    std::pair<ino_t, long long> made, other;
    {
      testsupport::XServer x("640x480x24");
      ASSERT_TRUE(x.running());
      socket = "/tmp/.X11-unix/X" + x.display().substr(1);
      made = file_at(socket);
      ASSERT_NE(made.first, 0u) << socket;
      if (replaced) {
        unlink(socket.c_str());
        testsupport::write_file(socket, "");
        other = file_at(socket);
      }
      kill(x.pid(), SIGKILL);
    }
    const auto now = file_at(socket);
    if (replaced) {
      EXPECT_NE(now.first, 0u) << "another's " << socket << " was removed";
      if (now == other) unlink(socket.c_str());
    } else {
      // Another server may have taken the number since: its socket is another file.
      EXPECT_NE(now, made) << socket << " is still there";
    }
  }
}

// A stand-in test program: a process group of its own, as a runner starts it, watched by this
// test program as a run's is (ended with it), that starts an X server, writes the server's pid
// to `pid_file` and waits. `own_signal` (0 for none) is put back to its default, as a test
// program started from a terminal has it.
pid_t start_test_program(const std::string& pid_file, int own_signal) {
  const pid_t test_program = testsupport::fork_watched_group();
  if (test_program == 0) {
    if (own_signal != 0) ::signal(own_signal, SIG_DFL);
    testsupport::XServer x("640x480x24");
    testsupport::write_file(pid_file, std::to_string(x.running() ? x.pid() : -1) + "\n");
    for (;;) pause();
  }
  return test_program;
}

// The pid written to the file once it is there (0 after a minute without).
pid_t pid_in(const std::string& pid_file) {
  for (int i = 0; i < 6000; ++i) {
    const std::string text = testsupport::read_file(pid_file);
    if (!text.empty() && text.back() == '\n') return std::atoi(text.c_str());
    usleep(10 * 1000);
  }
  return 0;
}

// Whether the process still runs (its parent gone, it is reaped by another as soon as it ends).
bool still_runs(pid_t pid, const char* name) {
  const std::string cmdline = testsupport::read_file("/proc/" + std::to_string(pid) + "/cmdline");
  return cmdline.find(name) != std::string::npos;
}

// Waits up to 20 s for the process to end; kills it if it does not.
bool ends(pid_t pid, const char* name) {
  for (int i = 0; i < 2000; ++i) {
    if (!still_runs(pid, name)) return true;
    usleep(10 * 1000);
  }
  kill(pid, SIGKILL);
  return false;
}

// Reaps the process; false when it did not end within a minute (it is killed then, with its
// group). Its group is forgotten first, while its number cannot pass to another.
bool reap(pid_t pid, int* status) {
  bool ended = false;
  for (int i = 0; i < 6000 && !ended; ++i) {
    siginfo_t info{};
    ended = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid;
    if (!ended) usleep(10 * 1000);
  }
  if (!ended) kill(-pid, SIGKILL);
  testsupport::forget_group(pid);
  waitpid(pid, status, 0);
  return ended;
}

// A test program ended by Ctrl+C or a runner's SIGTERM sent to it alone, or by a hang-up sent
// to its process group (which an X server of that group would take as a reset and run on),
// ends its X server before it ends by the signal; a test program killed, which cannot, ends it
// all the same.
TEST(XServer, ATestProgramEndedByASignalEndsItsServer) {
  if (!testsupport::xvfb_available()) GTEST_SKIP() << "no Xvfb";
  struct Case {
    int signal;
    bool to_group;
  };
  for (const Case c :
       {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, true}, Case{SIGKILL, false}}) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.to_group ? " to the group" : ""));
    testsupport::TempDir dir;
    const std::string pid_file = dir / "server";
    const pid_t test_program = start_test_program(pid_file, c.signal == SIGKILL ? 0 : c.signal);
    ASSERT_GT(test_program, 0);
    const pid_t server = pid_in(pid_file);
    kill(c.to_group ? -test_program : test_program, c.signal);
    int status = 0;
    EXPECT_TRUE(reap(test_program, &status)) << "the test program did not end";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    ASSERT_GT(server, 0) << "no server started";
    EXPECT_TRUE(ends(server, "Xvfb")) << "Xvfb " << server << " runs on";
  }
}

// The test program that runs the test above, ended while its stand-in waits, ends the stand-in
// and the stand-in's server: nothing of the test is left.
TEST(XServer, ATestProgramEndedDuringTheServersTestLeavesNothing) {
  if (!testsupport::xvfb_available()) GTEST_SKIP() << "no Xvfb";
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    testsupport::TempDir dir;
    const std::string pid_file = dir / "server", stand_in_file = dir / "stand-in";
    const pid_t runner = testsupport::fork_watched_group();
    ASSERT_GE(runner, 0);
    if (runner == 0) {
      ::signal(SIGTERM, SIG_DFL);
      const pid_t stand_in = start_test_program(pid_file, SIGTERM);
      testsupport::write_file(stand_in_file, std::to_string(stand_in) + "\n");
      for (;;) pause();
    }
    const pid_t stand_in = pid_in(stand_in_file);
    const pid_t server = pid_in(pid_file);
    kill(runner, signal);
    int status = 0;
    EXPECT_TRUE(reap(runner, &status)) << "the runner did not end";
    ASSERT_GT(stand_in, 0) << "no stand-in started";
    ASSERT_GT(server, 0) << "no server started";
    EXPECT_TRUE(ends(stand_in, "test_e2e")) << "the stand-in " << stand_in << " runs on";
    EXPECT_TRUE(ends(server, "Xvfb")) << "Xvfb " << server << " runs on";
  }
}

}  // namespace
