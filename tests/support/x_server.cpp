#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "support/process_group.h"
#include "support/x_leftovers.h"

namespace testsupport {
namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
// Xvfb compiles its keyboard map as it starts, which on a loaded machine takes seconds.
constexpr int kStartMs = 30000;

}  // namespace

bool xvfb_available() {
  return access(kXvfb, X_OK) == 0;
}

XServer::XServer(const std::string& screen, bool tcp) {
  if (!xvfb_available()) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  // The server leads a group of its own, watched as a run's is: a test program ended by a signal
  // sent to it alone ends its servers too, and a hang-up sent to the test program's group does
  // not reach the server, which would take it as a reset and run on.
  pid_ = fork_watched_group();
  if (pid_ == 0) {
    // Xvfb writes the display number it took to this descriptor once clients can connect.
    const int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execl(kXvfb, kXvfb, "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
          tcp ? "-listen" : "-nolisten", "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    if (pid_ < 0 || poll(&p, 1, kStartMs) <= 0 || read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    if (std::isdigit(static_cast<unsigned char>(c))) number += c;
  }
  close(fds[0]);
  if (number.empty()) return;
  display_ = ":" + number;
  x_server_files(std::stol(number), pid_, &files_);
}

XServer::~XServer() {
  if (pid_ <= 0) return;
  // Asked first, so that it removes its socket itself; a server that does not end within the
  // grace (a busy machine) is killed, and what it left goes below.
  end_groups(&pid_, 1);
  forget_group(pid_);  // before the reaping, after which its number may pass to another
  waitpid(pid_, nullptr, 0);
  // A server that was killed (by the test, as a crashed display is, or above) could not remove
  // its display's socket; it goes now, while it is still its own.
  if (!display_.empty()) x_server_files_remove(files_);
}

}  // namespace testsupport
