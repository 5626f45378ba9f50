#include "platform/display_server.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace platform {

bool display_server_socket_name(std::string* name) {
  const char* display = std::getenv("DISPLAY");
  if (!display) return false;
  if (std::strncmp(display, "unix:", 5) == 0) display += 4;
  if (display[0] != ':' || !std::isdigit(static_cast<unsigned char>(display[1]))) return false;
  *name = "/tmp/.X11-unix/X";
  for (const char* p = display + 1; std::isdigit(static_cast<unsigned char>(*p)); ++p) *name += *p;
  return true;
}

size_t display_server_connections(const std::string& name, int* found, size_t most) {
  size_t count = 0;
  DIR* folder = opendir("/proc/self/fd");
  if (!folder) return 0;
  while (dirent* entry = readdir(folder)) {
    if (count == most) break;
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd < 0 || fd == dirfd(folder)) continue;
    sockaddr_un peer{};
    socklen_t size = sizeof peer;
    if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &size) != 0 ||
        peer.sun_family != AF_UNIX || size <= offsetof(sockaddr_un, sun_path)) {
      continue;
    }
    const char* path = peer.sun_path;
    size_t length = size - offsetof(sockaddr_un, sun_path);
    if (length > 0 && path[0] == '\0') ++path, --length;  // the abstract name
    if (std::string(path, strnlen(path, length)) == name) found[count++] = static_cast<int>(fd);
  }
  closedir(folder);
  return count;
}

bool display_connection_hangs_up(int fd) {
  pollfd p{fd, POLLRDHUP, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR));
}

bool display_server_hung_up() {
  std::string name;
  if (!display_server_socket_name(&name)) return false;
  constexpr size_t kMost = 8;
  int found[kMost];
  const size_t count = display_server_connections(name, found, kMost);
  for (size_t i = 0; i < count; ++i) {
    if (display_connection_hangs_up(found[i])) return true;
  }
  return false;
}

}  // namespace platform
