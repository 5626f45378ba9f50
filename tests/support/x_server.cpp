#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <string>

namespace testsupport {
namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
// Xvfb compiles its keyboard map as it starts, which on a loaded machine takes seconds.
constexpr int kStartMs = 30000;

}  // namespace

bool xvfb_available() {
  return access(kXvfb, X_OK) == 0;
}

XServer::XServer(const std::string& screen) {
  if (!xvfb_available()) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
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
    execl(kXvfb, kXvfb, "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
          "tcp", static_cast<char*>(nullptr));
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
  if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace testsupport
