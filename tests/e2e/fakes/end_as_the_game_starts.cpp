// Preloaded into the game by the test of an end that comes while the game starts: the game
// thread makes the GL context current before the game's first frame, and its first
// SDL_GL_MakeCurrent ends the game from outside there, as a player's system may at that moment,
// then goes on as ever. END_AS_THE_GAME_STARTS says how:
//   term        SIGTERM, raised on this thread, so that its handler has run before the call goes on
//   server:PID  the X server PID is killed, and the call waits until the server has ended
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "next_definition.h"
#include "server_end.h"

namespace {

std::atomic<bool> g_done{false};

void end_the_game() {
  const char* how = std::getenv("END_AS_THE_GAME_STARTS");
  if (!how) return;
  if (std::strcmp(how, "term") == 0) {
    raise(SIGTERM);
  } else if (std::strncmp(how, "server:", 7) == 0) {
    const int server = std::atoi(how + 7);
    if (server <= 0) return;
    fakes::end_server(server);
  }
}

}  // namespace

// SDL's own declaration, with its pointers opaque (no SDL header is needed for them).
extern "C" __attribute__((visibility("default"))) int SDL_GL_MakeCurrent(void* window,
                                                                         void* context) {
  using Real = int (*)(void*, void*);
  static const Real real = fakes::next_definition<Real>("SDL_GL_MakeCurrent");
  // The window thread is the process's first; the game thread makes the context current once.
  const bool game_thread = syscall(SYS_gettid) != getpid();
  if (game_thread && context && !g_done.exchange(true)) end_the_game();
  return real ? real(window, context) : -1;
}
