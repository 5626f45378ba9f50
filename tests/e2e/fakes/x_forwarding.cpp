// A stand-in for ssh's X forwarding, started with "ssh" as its name as the real one runs:
//   x_forwarding SERVER_SOCKET COOKIE_HEX NUMBER_FD
// It takes clients on 127.0.0.1, port 6000 + N for the first free N from 200, and writes N and a
// newline to NUMBER_FD once it does. As ssh does, it reads each new connection's opening and cuts
// one that does not carry its cookie (MIT-MAGIC-COOKIE-1 with COOKIE_HEX's bytes) without a word;
// one that does goes on to the server's local socket SERVER_SOCKET with the cookie taken out (the
// server here asks for none), and from then on the bytes pass both ways as they come. A side that
// ends ends its other side: a server that is gone cuts its clients' connections, and a server that
// takes no new connection sees the new one cut. The server takes its clients to be remote, since
// their connections come from a program named ssh.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace {

constexpr int kFirstNumber = 200, kLastNumber = 999;
constexpr char kCookieName[] = "MIT-MAGIC-COOKIE-1";

size_t padded(size_t n) {
  return (n + 3) / 4 * 4;
}

// One forwarded connection: the client's side and, once its opening passed, the server's, each
// with the bytes still to be written to it.
struct Forwarded {
  int client = -1, server = -1;
  std::string opening;  // the client's opening while it is not whole
  std::string to_client, to_server;
  bool done = false;
};

void end(Forwarded* f) {
  if (f->client >= 0) close(f->client);
  if (f->server >= 0) close(f->server);
  f->client = f->server = -1;
  f->done = true;
}

// A 16-bit field of the opening at `at`, in the byte order its first byte names ('l' little).
size_t field16(const std::string& opening, size_t at) {
  const auto* b = reinterpret_cast<const unsigned char*>(opening.data());
  return b[0] == 'l' ? b[at] | b[at + 1] << 8 : b[at] << 8 | b[at + 1];
}

// The whole opening's length once its head has come; 0 before.
size_t opening_length(const std::string& opening) {
  if (opening.size() < 12) return 0;
  return 12 + padded(field16(opening, 6)) + padded(field16(opening, 8));
}

// The opening checked against the cookie, and rewritten without it; false to cut the client.
bool pass_opening(const std::string& opening, const std::string& cookie, std::string* passed) {
  if (opening[0] != 'l' && opening[0] != 'B') return false;
  const size_t name_length = field16(opening, 6), data_length = field16(opening, 8);
  const std::string name = opening.substr(12, name_length);
  const std::string data = opening.substr(12 + padded(name_length), data_length);
  if (name != kCookieName || data != cookie) return false;
  *passed = opening.substr(0, 6) + std::string(6, '\0');
  return true;
}

int connect_server(const char* path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

// Writes what it can of `pending` to `fd`; false when the side has gone.
bool flush(int fd, std::string* pending) {
  while (!pending->empty()) {
    const ssize_t n = send(fd, pending->data(), pending->size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      pending->erase(0, static_cast<size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      return true;
    } else {
      return false;
    }
  }
  return true;
}

// Reads what has come on `fd` onto `into`; false when the side has gone.
bool take(int fd, std::string* into) {
  char buffer[65536];
  const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n > 0) {
    into->append(buffer, static_cast<size_t>(n));
    return true;
  }
  return n < 0 && (errno == EAGAIN || errno == EINTR);
}

int listen_on_a_free_number(int* number) {
  for (int n = kFirstNumber; n <= kLastNumber; ++n) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(6000 + n));
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(fd, 64) == 0) {
      *number = n;
      return fd;
    }
    close(fd);
  }
  return -1;
}

std::string cookie_of(const char* hex) {
  std::string bytes;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
    bytes.push_back(static_cast<char>(std::strtol(std::string(hex + i, 2).c_str(), nullptr, 16)));
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: x_forwarding SERVER_SOCKET COOKIE_HEX NUMBER_FD\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const char* server_socket = argv[1];
  const std::string cookie = cookie_of(argv[2]);
  int number = 0;
  const int listener = listen_on_a_free_number(&number);
  if (listener < 0) return 1;
  const int number_fd = std::atoi(argv[3]);
  const std::string said = std::to_string(number) + "\n";
  if (write(number_fd, said.data(), said.size()) != static_cast<ssize_t>(said.size())) return 1;
  close(number_fd);

  std::list<Forwarded> connections;
  for (;;) {
    std::vector<pollfd> looks{{listener, POLLIN, 0}};
    std::vector<Forwarded*> of{nullptr};
    for (Forwarded& f : connections) {
      looks.push_back(
          {f.client, static_cast<short>(POLLIN | (f.to_client.empty() ? 0 : POLLOUT)), 0});
      of.push_back(&f);
      if (f.server >= 0) {
        looks.push_back(
            {f.server, static_cast<short>(POLLIN | (f.to_server.empty() ? 0 : POLLOUT)), 0});
        of.push_back(&f);
      }
    }
    if (poll(looks.data(), looks.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if (looks[0].revents & POLLIN) {
      const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        connections.emplace_back();
        connections.back().client = client;
      }
    }
    for (size_t i = 1; i < looks.size(); ++i) {
      Forwarded* f = of[i];
      if (f->done || looks[i].revents == 0) continue;
      const bool client_side = looks[i].fd == f->client;
      if (client_side && f->server < 0) {  // the opening is still coming
        if (!take(f->client, &f->opening)) {
          end(f);
          continue;
        }
        const size_t whole = opening_length(f->opening);
        if (whole == 0 || f->opening.size() < whole) continue;
        std::string passed;
        if (!pass_opening(f->opening.substr(0, whole), cookie, &passed) ||
            (f->server = connect_server(server_socket)) < 0) {
          end(f);
          continue;
        }
        f->to_server = passed + f->opening.substr(whole);
        f->opening.clear();
        if (!flush(f->server, &f->to_server)) end(f);
        continue;
      }
      const int from = client_side ? f->client : f->server;
      const int to = client_side ? f->server : f->client;
      std::string* outgoing = client_side ? &f->to_server : &f->to_client;
      std::string* incoming = client_side ? &f->to_client : &f->to_server;
      bool alive = true;
      if (looks[i].revents & (POLLIN | POLLHUP | POLLERR)) alive = take(from, outgoing);
      if (alive && (looks[i].revents & POLLOUT)) alive = flush(from, incoming);
      // What came before a side's end still goes to the other side, as far as it takes it now.
      if (!flush(to, outgoing)) alive = false;
      if (!alive) end(f);
    }
    connections.remove_if([](const Forwarded& f) { return f.done; });
  }
}
