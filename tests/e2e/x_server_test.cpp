// The X servers of the tests' own leave nothing behind: a server that a test killed (a crashed
// display) could not remove its display's socket, which goes with the XServer; a file that
// another made in its place stays.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
