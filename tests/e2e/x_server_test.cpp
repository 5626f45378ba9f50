// The X servers of the tests' own leave nothing behind: a server that a test killed (a crashed
// display) could not remove its display's socket, which goes with the XServer; a file that
// another made in its place stays. A test program ended by a signal ends its servers first.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "support/temp_dir.h"
#include "support/x_server.h"

namespace {

// Which file is at the path: its number and change time, which a file made in its place later
// does not share; {0, 0} when there is none.
std::pair<ino_t, long long> file_at(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {0, 0};
  return {st.st_ino, st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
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

// A test program ended by Ctrl+C or a runner's SIGTERM sent to it alone, or by a hang-up sent
// to its process group (which an X server of that group would take as a reset and run on),
// ends its X server before it ends by the signal.
TEST(XServer, ATestProgramEndedByASignalEndsItsServer) {
  if (!testsupport::xvfb_available()) GTEST_SKIP() << "no Xvfb";
  struct Case {
    int signal;
    bool to_group;
  };
  for (const Case c : {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, true}}) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.to_group ? " to the group" : ""));
    testsupport::TempDir dir;
    const std::string pid_file = dir / "server";
    const pid_t test_program = fork();
    ASSERT_GE(test_program, 0);
    if (test_program == 0) {
      setpgid(0, 0);                // a group of its own, as a runner starts it
      ::signal(c.signal, SIG_DFL);  // as a test program started from a terminal has it
      testsupport::XServer x("640x480x24");
      testsupport::write_file(pid_file, std::to_string(x.running() ? x.pid() : -1) + "\n");
      for (;;) pause();
    }
    setpgid(test_program, test_program);
    pid_t server = 0;
    for (int i = 0; i < 6000 && server == 0; ++i) {
      const std::string text = testsupport::read_file(pid_file);
      if (!text.empty() && text.back() == '\n') server = std::atoi(text.c_str());
      usleep(10 * 1000);
    }
    kill(c.to_group ? -test_program : test_program, c.signal);
    int status = 0;
    pid_t reaped = 0;
    for (int i = 0; i < 6000 && (reaped = waitpid(test_program, &status, WNOHANG)) == 0; ++i) {
      usleep(10 * 1000);
    }
    if (reaped == 0) {
      kill(-test_program, SIGKILL);
      waitpid(test_program, &status, 0);
      ADD_FAILURE() << "the test program did not end";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
    ASSERT_GT(server, 0) << "no server started";
    // Its parent gone, the server is reaped by another as soon as it ends.
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
      const std::string cmdline =
          testsupport::read_file("/proc/" + std::to_string(server) + "/cmdline");
      ended = cmdline.find("Xvfb") == std::string::npos;
      if (!ended) usleep(10 * 1000);
    }
    EXPECT_TRUE(ended) << "Xvfb " << server << " runs on";
    if (!ended) kill(server, SIGKILL);
  }
}

}  // namespace
