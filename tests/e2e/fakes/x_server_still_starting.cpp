// A stand-in for an X server that is still starting, started as Xvfb is:
//   x_server_still_starting -displayfd FD [OTHER ARGUMENTS...]
// It listens on the display socket /tmp/.X11-unix/X<n> of the first n from 0 whose path is free,
// as a server does before it says its display, and then never says it: nothing is written to FD.
// Asked to end (SIGTERM, SIGINT, SIGHUP), it ends at once and leaves its socket, as a server
// still in its start may. When SAID names a file, it writes "PID N\n" there once it listens.
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
  mkdir("/tmp/.X11-unix", 01777);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return 1;
  int display = 0;
  for (; display < 1000; ++display) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", display);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
  }
  if (display == 1000 || listen(listener, 8) != 0) return 1;
  if (const char* said = std::getenv("SAID")) {
    const std::string text = std::to_string(getpid()) + " " + std::to_string(display) + "\n";
    if (FILE* f = std::fopen(said, "w")) {
      std::fputs(text.c_str(), f);
      std::fclose(f);
    }
  }
  for (;;) pause();
}
