// An X server of a test's own (Xvfb on a free display number) that the test can end while a
// program draws on it, as a logout or a crashed session ends the player's. A keeper process
// beside the test program (beside.h) leads the server's group (process_group.h): it removes the
// display's socket as soon as the server ends, whatever ended it, and ends the server when the
// test program ends, even killed with everything below it, so that nothing of it is left.
#pragma once

#include <string>

#include "support/x_leftovers.h"

namespace testsupport {

class XServer {
 public:
  // Starts Xvfb with one screen of `screen` ("1920x1080x24") and waits until it takes clients.
  // `tcp`: it takes them over TCP too (port 6000 + its number), as a remote display does.
  // `shared_memory` false: it offers no MIT-SHM, as a server built without it does.
  // `program`: a stand-in for Xvfb that takes its arguments (null: Xvfb).
  explicit XServer(const std::string& screen, bool tcp = false, bool shared_memory = true,
                   const char* program = nullptr);
  // Ends the server if it still runs, and removes the socket (and lock) of a server that was
  // killed.
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // False when Xvfb is not installed or did not start.
  bool running() const { return pid_ > 0 && !display_.empty(); }
  // The value of DISPLAY for its clients (":N").
  const std::string& display() const { return display_; }
  // The same over TCP to `host` ("127.0.0.1:N"), with `screen` (".0") after it.
  std::string display_over_tcp(const std::string& host, const std::string& screen = "") const {
    return host + display_ + screen;
  }
  // The server's own process (Xvfb), not its keeper's.
  int pid() const { return pid_; }

 private:
  int keeper_ = -1;
  int link_ = -1;  // the socket to the keeper
  int pid_ = -1;
  std::string display_;
  XServerFiles files_;  // its display's socket as the server made it
};

// True when Xvfb is installed.
bool xvfb_available();

}  // namespace testsupport
