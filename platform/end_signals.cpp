#include "platform/end_signals.h"

#include <signal.h>

#include <cerrno>

namespace platform {
namespace {

void on_hangup(int) {
  const int saved = errno;  // raise may change it under the code the signal interrupted
  raise(SIGTERM);
  errno = saved;
}

}  // namespace

void hangup_as_terminate() {
  struct sigaction now {};
  if (sigaction(SIGHUP, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = on_hangup;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGHUP, &action, nullptr);
}

}  // namespace platform
