// Whether a display's server has gone, asked through a connection to it: a stand-in server on a
// local socket and on a TCP port plays a server that answers, one that says nothing, and one that
// ends as a real one does, its sockets closing one after another.
#include "platform/display_server.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace {

// A listening socket and one connection it took: the server's side of the window's connection.
class StandInServer {
 public:
  explicit StandInServer(bool tcp) {
    sockaddr_storage address{};
    socklen_t size = 0;
    if (tcp) {
      auto* in = reinterpret_cast<sockaddr_in*>(&address);
      in->sin_family = AF_INET;
      in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      size = sizeof *in;
    } else {
      auto* un = reinterpret_cast<sockaddr_un*>(&address);
      un->sun_family = AF_UNIX;
      const std::string path = dir_ / "X0";
      std::strncpy(un->sun_path, path.c_str(), sizeof un->sun_path - 1);
      size = sizeof *un;
    }
    listener_ = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), size), 0);
    EXPECT_EQ(listen(listener_, 8), 0);
    EXPECT_EQ(getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size), 0);
    window_ = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(connect(window_, reinterpret_cast<sockaddr*>(&address), size), 0);
    served_ = accept(listener_, nullptr, nullptr);
    EXPECT_GE(served_, 0);
  }
  ~StandInServer() {
    end_listener();
    end_served();
    close(window_);
  }

  // The window's connection, as the game holds it.
  int window() const { return window_; }

  // Answers the next connection's opening with a setup's first bytes.
  void answer_next() {
    const int client = accept(listener_, nullptr, nullptr);
    ASSERT_GE(client, 0);
    char opening[12];
    ASSERT_EQ(recv(client, opening, sizeof opening, MSG_WAITALL), 12);
    const char setup[8] = {1, 0, 11, 0, 0, 0, 0, 0};
    ASSERT_EQ(send(client, setup, sizeof setup, MSG_NOSIGNAL), 8);
    close(client);
  }

  void end_listener() {
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
  }
  void end_served() {
    if (served_ >= 0) close(served_);
    served_ = -1;
  }

 private:
  testsupport::TempDir dir_;
  int listener_ = -1, window_ = -1, served_ = -1;
};

TEST(DisplayServer, AServerIsGoneOnlyWhenItsConnectionsOrItsListenerSaySo) {
  enum class Server { kAnswers, kSilent, kConnectionHungUp, kListenerClosed, kEndsLater };
  struct Case {
    const char* what;
    Server server;
    bool gone;
  };
  const Case cases[] = {
      {"it answers a new connection", Server::kAnswers, false},
      // A server that takes the connection but never answers may be busy: it is there.
      {"it says nothing", Server::kSilent, false},
      {"the window's connection hung up", Server::kConnectionHungUp, true},
      // The listener closed first, the window's connection not yet: a server on its way out.
      {"its listener closed", Server::kListenerClosed, true},
      // It ends while the question waits: the new connection, taken into the listener's queue,
      // is cut as the listener closes (the window's connection is left open, as a server that
      // closes it last does).
      {"it ends while the question waits", Server::kEndsLater, true},
  };
  for (const bool tcp : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(tcp ? "TCP, " : "local socket, ") + c.what);
      StandInServer server(tcp);
      std::thread serving;
      if (c.server == Server::kAnswers) serving = std::thread([&] { server.answer_next(); });
      if (c.server == Server::kConnectionHungUp) server.end_served();
      if (c.server == Server::kListenerClosed) server.end_listener();
      if (c.server == Server::kEndsLater) {
        serving = std::thread([&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          server.end_listener();
        });
      }
      // The silent server is waited for a short while only; the others answer long before.
      const int bound = c.server == Server::kSilent ? 500 : 60000;
      EXPECT_EQ(platform::display_connection_went_away(server.window(), bound), c.gone);
      if (serving.joinable()) serving.join();
    }
  }
}

}  // namespace
