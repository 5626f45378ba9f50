#include "platform/display_server.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xauth.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/sleep.h"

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

namespace {

// How often the wait for the server's word looks again at a connection it could not make yet.
constexpr int kLookMs = 50;

// The X protocol's opening of a connection, little-endian, before its authorization: any server
// answers it at once, with its setup or with why it refuses the client.
constexpr unsigned char kSetupHead[6] = {'l', 0, 11, 0, 0, 0};

void append_u16(std::string* bytes, size_t n) {
  bytes->push_back(static_cast<char>(n & 0xFF));
  bytes->push_back(static_cast<char>((n >> 8) & 0xFF));
}

void append_padded(std::string* bytes, const char* data, size_t n) {
  bytes->append(data, n);
  bytes->append((4 - n % 4) % 4, '\0');
}

// The authority file's entry for the server at `server` and the display's number, looked up as
// the X libraries look it up for a connection with that peer: a local socket and the loopback
// address are this machine, named by its host name; another address by itself. Null when the
// file has none.
Xauth* authorization_for(const sockaddr_storage& server, int display_number) {
  if (display_number < 0) return nullptr;
  unsigned short family = FamilyLocal;
  const char* address = nullptr;
  size_t length = 0;
  in_addr v4{};
  bool is_v4 = server.ss_family == AF_INET;
  if (is_v4) {
    v4 = reinterpret_cast<const sockaddr_in*>(&server)->sin_addr;
  } else if (server.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&server);
    if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
      std::memcpy(&v4, in6->sin6_addr.s6_addr + 12, sizeof v4);
      is_v4 = true;
    } else if (!IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) {
      family = FamilyInternet6;
      address = reinterpret_cast<const char*>(&in6->sin6_addr);
      length = sizeof in6->sin6_addr;
    }
  } else if (server.ss_family != AF_UNIX) {
    return nullptr;
  }
  if (is_v4 && v4.s_addr != htonl(INADDR_LOOPBACK)) {
    family = FamilyInternet;
    address = reinterpret_cast<const char*>(&v4);
    length = sizeof v4;
  }
  char host[256];
  if (family == FamilyLocal) {
    if (gethostname(host, sizeof host) != 0) return nullptr;
    host[sizeof host - 1] = '\0';
    address = host;
    length = std::strlen(host);
  }
  const std::string number = std::to_string(display_number);
  // The authorization kind a client offers, as the X libraries do: the cookie is the one that an
  // ssh forwarding checks and puts its server's own in place of. (libXau takes the names as
  // writable strings.)
  char cookie[] = "MIT-MAGIC-COOKIE-1";
  char* names[] = {cookie};
  int name_lengths[] = {static_cast<int>(sizeof cookie - 1)};
  return XauGetBestAuthByAddr(family, static_cast<unsigned short>(length), address,
                              static_cast<unsigned short>(number.size()), number.c_str(), 1, names,
                              name_lengths);
}

// The opening of a connection to the server at `server`, with the authorization that any client
// of the display gives: a forwarding that checks it (ssh's cuts a connection whose opening
// lacks its cookie, without a word) passes it on to the server, which answers.
std::string setup_request(const sockaddr_storage& server, int display_number) {
  std::string bytes(reinterpret_cast<const char*>(kSetupHead), sizeof kSetupHead);
  Xauth* auth = authorization_for(server, display_number);
  const size_t name_length = auth ? auth->name_length : 0;
  const size_t data_length = auth ? auth->data_length : 0;
  append_u16(&bytes, name_length);
  append_u16(&bytes, data_length);
  append_u16(&bytes, 0);
  if (auth) {
    append_padded(&bytes, auth->name, name_length);
    append_padded(&bytes, auth->data, data_length);
    XauDisposeAuth(auth);
  }
  return bytes;
}

long long now_ms() {
  return static_cast<long long>(counter_ns() / 1000000);
}

// A connect's failure that says nobody takes connections at the address any more: no listening
// socket there (refused, or its file removed), or the one there closed before taking ours.
bool nobody_listens(int error) {
  return error == ECONNREFUSED || error == ENOENT || error == ECONNRESET;
}

// A new connection to the server's address, its opening sent: a question that the server
// answers or that its end cuts.
class Probe {
 public:
  enum class Word { kNone, kAnswered, kGone };

  // The address of the server that `connection` leads to; none when it cannot be read.
  // `display_number` finds the authorization its opening carries (-1: none).
  Probe(int connection, int display_number) {
    if (getpeername(connection, reinterpret_cast<sockaddr*>(&server_), &size_) != 0 ||
        size_ <= sizeof(sa_family_t)) {
      state_ = State::kNone;  // an unnamed peer: nothing to connect to
      return;
    }
    opening_ = setup_request(server_, display_number);
  }
  ~Probe() {
    if (fd_ >= 0) close(fd_);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  // Goes on as far as it can now.
  Word step() {
    if (state_ == State::kConnect) {
      if (fd_ < 0) fd_ = socket(server_.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd_ < 0) return give_up();
      if (connect(fd_, reinterpret_cast<const sockaddr*>(&server_), size_) == 0)
        return send_setup();
      if (errno == EINPROGRESS) {
        state_ = State::kConnecting;
      } else if (nobody_listens(errno)) {
        return Word::kGone;
      } else if (errno != EAGAIN && errno != EINTR) {  // a full backlog: tried again later
        return give_up();
      }
    }
    return Word::kNone;
  }

  // What to wait for on its socket: nothing while no connection is under way.
  pollfd wanted() const {
    if (state_ == State::kConnecting) return {fd_, POLLOUT, 0};
    if (state_ == State::kSent) return {fd_, POLLIN | POLLRDHUP, 0};
    return {-1, 0, 0};
  }

  // What the socket's readiness (`revents`) says.
  Word ready(short revents) {
    if (revents == 0) return Word::kNone;
    if (state_ == State::kConnecting) {
      int error = 0;
      socklen_t length = sizeof error;
      if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return give_up();
      if (error == 0) return send_setup();
      return nobody_listens(error) ? Word::kGone : give_up();
    }
    if (state_ != State::kSent) return Word::kNone;
    unsigned char answer[8];
    const ssize_t n = recv(fd_, answer, sizeof answer, 0);
    if (n > 0) return Word::kAnswered;
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return Word::kNone;
    return Word::kGone;  // cut before the server's first word
  }

 private:
  enum class State { kConnect, kConnecting, kSent, kNone };

  Word send_setup() {
    // A fresh socket's buffer takes the whole opening at once.
    if (send(fd_, opening_.data(), opening_.size(), MSG_NOSIGNAL) ==
        static_cast<ssize_t>(opening_.size())) {
      state_ = State::kSent;
      return Word::kNone;
    }
    return errno == EPIPE || errno == ECONNRESET ? Word::kGone : give_up();
  }
  Word give_up() {
    state_ = State::kNone;
    return Word::kNone;
  }

  sockaddr_storage server_{};
  socklen_t size_ = sizeof server_;
  std::string opening_;
  int fd_ = -1;
  State state_ = State::kConnect;
};

}  // namespace

bool display_connection_went_away(int connection, int display_number, int bound_ms) {
  if (display_connection_hangs_up(connection)) return true;
  Probe probe(connection, display_number);
  const long long end = now_ms() + bound_ms;
  for (;;) {
    Probe::Word word = probe.step();
    pollfd looks[2] = {{connection, POLLRDHUP, 0}, probe.wanted()};
    const long long left = end - now_ms();
    if (word == Probe::Word::kNone && left > 0) {
      // A connect tried again later looks no later than kLookMs from now.
      const int wait = static_cast<int>(left < kLookMs ? left : kLookMs);
      if (poll(looks, 2, wait) > 0) {
        if (looks[0].revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) return true;
        word = probe.ready(looks[1].revents);
      }
    }
    if (word == Probe::Word::kGone) return true;
    if (word == Probe::Word::kAnswered || left <= 0) return false;
  }
}

int display_number_of(const char* name) {
  const char* colon = name ? std::strrchr(name, ':') : nullptr;
  if (!colon || !std::isdigit(static_cast<unsigned char>(colon[1]))) return -1;
  long number = 0;
  for (const char* p = colon + 1; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    number = number * 10 + (*p - '0');
    if (number > 65535) return -1;  // no display's number: its port would not fit
  }
  return static_cast<int>(number);
}

bool display_went_away(uint32_t sdl_window_id) {
  SDL_Window* window = SDL_GetWindowFromID(sdl_window_id);
  if (!window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  return display_connection_went_away(
      ConnectionNumber(display), display_number_of(DisplayString(display)), kDisplayAnswerBoundMs);
}

}  // namespace platform
