// An X server of a test's own (Xvfb on a free display number) that the test can end while a
// program draws on it, as a logout or a crashed session ends the player's.
#pragma once

#include <string>

namespace testsupport {

class XServer {
 public:
  // Starts Xvfb with one screen of `screen` ("1920x1080x24") and waits until it takes clients.
  explicit XServer(const std::string& screen);
  ~XServer();  // ends the server if it still runs
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // False when Xvfb is not installed or did not start.
  bool running() const { return pid_ > 0 && !display_.empty(); }
  // The value of DISPLAY for its clients (":N").
  const std::string& display() const { return display_; }
  int pid() const { return pid_; }

 private:
  int pid_ = -1;
  std::string display_;
};

// True when Xvfb is installed.
bool xvfb_available();

}  // namespace testsupport
