// broken_pipe_as_error (end_signals.h), in a file of its own: the game program's message boxes
// need it, and it holds no state of the library's (the hang-up's handler stays the library's).
#include <pthread.h>
#include <signal.h>

#include <mutex>

#include "platform/end_signals.h"

namespace platform {
namespace {

std::once_flag g_children_default;

// An ignored signal stays ignored across exec: a program started by a fork of this process (SDL
// starts the message-box helper so) would ignore SIGPIPE, and so would all it starts, in which a
// pipeline whose reader has gone would then never end. A fork's child takes the default back.
void pipe_default_in_child() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace

void broken_pipe_as_error() {
  std::call_once(g_children_default,
                 [] { pthread_atfork(nullptr, nullptr, pipe_default_in_child); });
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace platform
