// Whether a display's server has gone, asked through a connection to it: a stand-in server on a
// local socket and on a TCP port plays a server that answers, one that says nothing, one that
// ends as a real one does, its sockets closing one after another, and an ssh forwarding, which
// cuts a new connection whose opening lacks its cookie without a word.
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

#include "support/run_program.h"
#include "support/scoped_env.h"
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

  // Answers the next connection's opening with a setup's first bytes. With a `cookie` it plays
  // an ssh forwarding: an opening that does not carry that cookie is cut without a word.
  void answer_next(const std::string& cookie = "") {
    const int client = accept(listener_, nullptr, nullptr);
    ASSERT_GE(client, 0);
    unsigned char head[12];
    ASSERT_EQ(recv(client, head, sizeof head, MSG_WAITALL), 12);
    ASSERT_EQ(head[0], 'l');
    const size_t name_length = head[6] | head[7] << 8, data_length = head[8] | head[9] << 8;
    auto padded = [](size_t n) { return (n + 3) / 4 * 4; };
    std::string rest(padded(name_length) + padded(data_length), '\0');
    if (!rest.empty()) {
      ASSERT_EQ(recv(client, rest.data(), rest.size(), MSG_WAITALL),
                static_cast<ssize_t>(rest.size()));
    }
    const std::string name = rest.substr(0, name_length);
    const std::string data = rest.substr(padded(name_length), data_length);
    if (cookie.empty() || (name == "MIT-MAGIC-COOKIE-1" && data == cookie)) {
      const char setup[8] = {1, 0, 11, 0, 0, 0, 0, 0};
      ASSERT_EQ(send(client, setup, sizeof setup, MSG_NOSIGNAL), 8);
    }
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

// The display's number that the calls below name; the authority file has its cookie.
constexpr int kDisplay = 42;
const std::string kCookie = "\x0f\x1e\x2d\x3c\x4b\x5a\x69\x78\x87\x96\xa5\xb4\xc3\xd2\xe1\xf0";

// An authority file that holds the display's cookie for this machine, written by xauth as ssh
// writes its forwarding's, named by XAUTHORITY while it lives.
class AuthorityFile {
 public:
  AuthorityFile() {
    const auto r = testsupport::run_program(
        "/usr/bin/xauth", {"-f", path_, "add", "unix:" + std::to_string(kDisplay),
                           "MIT-MAGIC-COOKIE-1", "0f1e2d3c4b5a69788796a5b4c3d2e1f0"});
    EXPECT_EQ(r.exit_code, 0) << r.output;
  }

 private:
  testsupport::TempDir dir_;
  std::string path_ = dir_ / "authority";
  testsupport::ScopedEnv named_{{{"XAUTHORITY", path_}}};
};

TEST(DisplayServer, AServerIsGoneOnlyWhenItsConnectionsOrItsListenerSaySo) {
  if (access("/usr/bin/xauth", X_OK) != 0) GTEST_SKIP() << "no xauth";
  const AuthorityFile authority;
  enum class Server {
    kAnswers,
    kForwardingAnswers,
    kSilent,
    kConnectionHungUp,
    kListenerClosed,
    kEndsLater
  };
  struct Case {
    const char* what;
    Server server;
    bool gone;
  };
  const Case cases[] = {
      {"it answers a new connection", Server::kAnswers, false},
      {"an ssh forwarding passes the cookie on and it answers", Server::kForwardingAnswers, false},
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
      if (c.server == Server::kForwardingAnswers) {
        serving = std::thread([&] { server.answer_next(kCookie); });
      }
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
      EXPECT_EQ(platform::display_connection_went_away(server.window(), kDisplay, bound), c.gone);
      if (serving.joinable()) serving.join();
    }
  }
}

TEST(DisplayServer, ADisplaysNumberIsReadFromItsName) {
  struct Case {
    const char* name;
    int number;
  };
  for (const Case c :
       {Case{":0", 0}, Case{":12.1", 12}, Case{"unix:3", 3}, Case{"localhost:10.0", 10},
        Case{"::1:7", 7}, Case{"host", -1}, Case{"host:", -1}, Case{":99999", -1}, Case{"", -1}}) {
    EXPECT_EQ(platform::display_number_of(c.name), c.number) << c.name;
  }
  EXPECT_EQ(platform::display_number_of(nullptr), -1);
}

}  // namespace
