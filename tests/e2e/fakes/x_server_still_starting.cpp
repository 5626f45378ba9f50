// A stand-in for an X server that is still starting, started as Xvfb is:
//   x_server_still_starting -displayfd FD [OTHER ARGUMENTS...]
// It listens on the display socket /tmp/.X11-unix/X<n> of the first n from 0 whose path is free,
// as a server does before it says its display, and then never says it: nothing is written to FD.
// Like a server, it first takes the display's abstract name (the path behind a nul), by which a
// server that starts meanwhile finds the display taken: one that found it free would put its
// own socket in the place of the stand-in's.
// Asked to end (SIGTERM, SIGINT, SIGHUP), it ends at once and leaves its socket, as a server
// still in its start may. When SAID names a file, it writes "PID N\n" there once it listens.
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

// A socket bound to display `display`'s path, or to its abstract name (the path behind a nul);
// -1 when the name is taken.
int bound(int display, bool abstract) {
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  char* at = address.sun_path + (abstract ? 1 : 0);
  const int length = std::snprintf(at, sizeof address.sun_path - 1, "/tmp/.X11-unix/X%d", display);
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) +
                                           length + (abstract ? 0 : 1));
  if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(s, 8) == 0) {
    return s;
  }
  if (s >= 0) close(s);
  return -1;
}

int main() {
  mkdir("/tmp/.X11-unix", 01777);
  int display = 0;
  for (; display < 1000; ++display) {
    const int abstract = bound(display, true);
    if (abstract < 0) continue;
    if (bound(display, false) >= 0) break;
    close(abstract);
  }
  if (display == 1000) return 1;
  if (const char* said = std::getenv("SAID")) {
    const std::string text = std::to_string(getpid()) + " " + std::to_string(display) + "\n";
    if (FILE* f = std::fopen(said, "w")) {
      std::fputs(text.c_str(), f);
      std::fclose(f);
    }
  }
  for (;;) pause();
}
