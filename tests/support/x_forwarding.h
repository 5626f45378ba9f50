// A stand-in for an ssh X forwarding in front of a test's own X server: its clients reach the
// server over TCP as a remote display's do ("localhost:N.0"), and only with the forwarding's
// cookie, which an authority file holds as ssh's server side writes it for the session. A new
// connection whose opening lacks the cookie is cut without a word; the server sees every client
// as a remote one. Ending the server (or the forwarding) cuts every connection through it.
#pragma once

#include <string>

#include "support/temp_dir.h"
#include "support/x_server.h"

namespace testsupport {

class XForwarding {
 public:
  explicit XForwarding(const XServer& server);
  // Ends the forwarding if it still runs.
  ~XForwarding();
  XForwarding(const XForwarding&) = delete;
  XForwarding& operator=(const XForwarding&) = delete;

  // False when it did not start (or xauth is not installed).
  bool running() const { return pid_ > 0 && !display_.empty(); }
  // The value of DISPLAY for its clients.
  const std::string& display() const { return display_; }
  // The value of XAUTHORITY for its clients: the file with its cookie.
  const std::string& authority() const { return authority_; }
  int pid() const { return pid_; }

 private:
  TempDir dir_;
  std::string authority_ = dir_ / "Xauthority";
  int pid_ = -1;
  std::string display_;
};

// True when what the forwarding needs (xauth) is installed.
bool x_forwarding_available();

}  // namespace testsupport
