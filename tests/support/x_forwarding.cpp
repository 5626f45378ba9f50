#include "support/x_forwarding.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "support/process_group.h"
#include "support/run_program.h"

namespace testsupport {
namespace {

constexpr const char* kXauth = "/usr/bin/xauth";
constexpr const char* kCookieHex = "5d8a1c3e7f2b4a6091d0e8c7b6a59483";
constexpr int kStartMs = 30000;

}  // namespace

bool x_forwarding_available() {
  return access(kXauth, X_OK) == 0;
}

XForwarding::XForwarding(const XServer& server) {
  if (!server.running() || !x_forwarding_available()) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  const std::string socket = "/tmp/.X11-unix/X" + server.display().substr(1);
  const std::string number_fd = std::to_string(fds[1]);
  // A watched group of its own, as the tests' servers are: it ends with the test program.
  pid_ = fork_watched_group();
  if (pid_ == 0) {
    close(fds[0]);
    // Named as the real one runs: the server takes a client that ssh forwards for a remote one.
    execl(VELMORA_X_FORWARDING, "ssh", socket.c_str(), kCookieHex, number_fd.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    if (pid_ < 0 || poll(&p, 1, kStartMs) <= 0 || read(fds[0], &c, 1) != 1 || c == '\n') break;
    if (std::isdigit(static_cast<unsigned char>(c))) number += c;
  }
  close(fds[0]);
  if (number.empty()) return;
  // As ssh's server side writes the session's: the cookie for this machine's display N, which a
  // client of localhost:N finds as one of a local socket does.
  const RunResult r = run_program(
      kXauth, {"-f", authority_, "add", "unix:" + number, "MIT-MAGIC-COOKIE-1", kCookieHex});
  if (r.exit_code == 0) display_ = "localhost:" + number + ".0";
}

XForwarding::~XForwarding() {
  if (pid_ <= 0) return;
  end_groups(&pid_, 1);
  forget_group(pid_);  // before the reaping, after which its number may pass to another
  waitpid(pid_, nullptr, 0);
}

}  // namespace testsupport
