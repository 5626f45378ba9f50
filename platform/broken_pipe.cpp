// broken_pipe_as_error (end_signals.h), in a file of its own: the game program's message boxes
// need it, and it holds no state of the library's (the hang-up's handler stays the library's).
#include <signal.h>

#include "platform/end_signals.h"

namespace platform {

void broken_pipe_as_error() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace platform
