// The display's server going away under a running program: a fault or an abort in a guarded
// start-up step or a call of the running game, a window being shown at that moment, and a
// protocol error read after it; and what stays the program's own: a fault or an abort with the
// server there, a fault or abort signal sent from outside.
// Each case runs in a child process of its own (forked,
// so that it shares the test's X server, which nothing of the child's keeps running), and
// stops or ends the server at the moment the case is about.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

// Xlib's header of its internals, for the connection's lock (its min and max are macros).
#include <X11/Xlibint.h>
#undef min
#undef max

#include "platform/display_loss.h"
#include "platform/window.h"
#include "support/x_server.h"

namespace {

constexpr char kLossLine[] = "The display went away";

// Starts SDL's X driver on `x`; false when it cannot.
bool video_on(const testsupport::XServer& x) {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("DISPLAY", x.display().c_str(), 1);
  std::string error;
  return platform::video_init(&error);
}

// Ends the server and waits until it has gone: its process ended, which closes its connections
// (the test, its parent, reaps it later).
void end_server(const testsupport::XServer& x) {
  kill(x.pid(), SIGKILL);
  const std::string stat = "/proc/" + std::to_string(x.pid()) + "/stat";
  for (int i = 0; i < 500; ++i) {
    std::ifstream in(stat);
    std::string pid, name, state;
    if (!(in >> pid >> name >> state) || state == "Z") return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// What the GL library does on a dead connection: it writes through the null it got back.
void fault() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

// A hidden window, watched as the game's is, and Xlib's names for it; the process ends (exit
// code 5) when there can be none. Each case's process ends by _exit, with what it made still
// there: a leak check at its end would only find that.
SDL_SysWMinfo hidden_window() {
  platform::WindowDesc desc;
  desc.width = 320;
  desc.height = 240;
  desc.hidden = true;
  std::string error;
  platform::Window* window = platform::window_create(desc, nullptr, &error);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window ||
      !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(platform::window_sdl_handle(window)), &info)) {
    _exit(5);
  }
  return info;
}

// The same on `x`, with SDL's video started there first.
SDL_SysWMinfo hidden_window_on(const testsupport::XServer& x) {
  if (!x.running() || !video_on(x)) _exit(5);
  return hidden_window();
}

// How a process ends that met a fault or an abort of its own with the server there: by the
// signal, or by the sanitizer's report of it (its own exit code), never as the loss.
bool ended_by_the_fault(int status) {
  return WIFSIGNALED(status) ||
         (WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3 &&
          WEXITSTATUS(status) != 5 && WEXITSTATUS(status) != 6);
}

class DisplayLossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::xvfb_available()) GTEST_SKIP() << "no Xvfb";
    GTEST_FLAG_SET(death_test_style, "fast");
  }
  testsupport::XServer x_{"640x480x24"};
};

TEST_F(DisplayLossTest, AFaultInAStartUpStepEndsAsTheLossOnlyWhenTheServerWent) {
  EXPECT_EXIT(
      {
        if (!x_.running() || !video_on(x_)) _exit(5);
        const platform::DisplayStartGuard guard;
        end_server(x_);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        fault();
        _exit(6);
      },
      testing::ExitedWithCode(1), kLossLine);
  // A fault of the program's own, with the server there, stays a fault (under the sanitizer
  // its report, which also ends the process).
  const testsupport::XServer there("640x480x24");
  EXPECT_EXIT(
      {
        if (!there.running() || !video_on(there)) _exit(5);
        const platform::DisplayStartGuard guard;
        fault();
        _exit(6);
      },
      ended_by_the_fault, testing::Not(testing::HasSubstr(kLossLine)));
}

// libX11 aborts when the server's answer is cut short, as the GL library's start-up reads one
// from a server that ended: in a start-up step that is the loss too. With the server there an
// abort stays an abort.
TEST_F(DisplayLossTest, AnAbortInAStartUpStepEndsAsTheLossOnlyWhenTheServerWent) {
  EXPECT_EXIT(
      {
        if (!x_.running() || !video_on(x_)) _exit(5);
        const platform::DisplayStartGuard guard;
        end_server(x_);
        abort();
      },
      testing::ExitedWithCode(1), kLossLine);
  const testsupport::XServer there("640x480x24");
  EXPECT_EXIT(
      {
        if (!there.running() || !video_on(there)) _exit(5);
        const platform::DisplayStartGuard guard;
        abort();
      },
      testing::KilledBySignal(SIGABRT), testing::Not(testing::HasSubstr(kLossLine)));
}

// A fault signal that another process sent (kill -SEGV) is no fault of an instruction, and
// never comes again by itself: it ends the program as it would without the scopes, whether the
// server is there or gone.
TEST_F(DisplayLossTest, ASentFaultSignalEndsTheProgramAsWithoutTheScopes) {
  for (const bool gone : {false, true}) {
    for (const int signal : {SIGSEGV, SIGBUS}) {
      SCOPED_TRACE(std::string(gone ? "server gone, " : "server there, ") + strsignal(signal));
      // A case that ends its server has one of its own.
      const std::unique_ptr<testsupport::XServer> own =
          gone ? std::make_unique<testsupport::XServer>("640x480x24") : nullptr;
      const testsupport::XServer& x = gone ? *own : x_;
      EXPECT_EXIT(
          {
            if (!x.running() || !video_on(x)) _exit(5);
            const platform::DisplayStartGuard guard;
            if (gone) end_server(x);
            kill(getpid(), signal);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            _exit(6);
          },
          ended_by_the_fault, testing::Not(testing::HasSubstr(kLossLine)));
    }
  }
}

// The connections that a start-up step found are the server's only until the window's own is
// watched: a descriptor of theirs that was closed and reused since (here for a line that hangs
// up) must not make a fault of the program's own, with the server there, look like the loss.
TEST_F(DisplayLossTest, ConnectionsFoundAtStartUpAreForgottenOnceTheWindowIsWatched) {
  EXPECT_EXIT(
      {
        if (!x_.running() || !video_on(x_)) _exit(5);
        Display* other = XOpenDisplay(x_.display().c_str());
        if (!other) _exit(5);
        { const platform::DisplayStartGuard guard; }  // finds SDL's connection and this one
        hidden_window();
        const int reused = ConnectionNumber(other);
        XCloseDisplay(other);
        int line[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, line) != 0) _exit(5);
        close(line[1]);
        if (dup2(line[0], reused) != reused) _exit(5);
        sigjmp_buf leave;
        if (sigsetjmp(leave, 1)) _exit(3);
        platform::display_fault_scope_begin(&leave);
        fault();
        _exit(6);
      },
      ended_by_the_fault, testing::Not(testing::HasSubstr(kLossLine)));
}

// A protocol error that the server sent just before it ended is read after the loss: it is part
// of the loss, and the program goes on to its own end. With the server there, Xlib's handler
// takes it as ever (it names the error and ends the process).
constexpr ::Window kNoSuchWindow = 0x1FFFFFF0;

TEST_F(DisplayLossTest, AProtocolErrorReadAfterTheServerWentIsPartOfTheLoss) {
  EXPECT_EXIT(
      {
        alarm(20);
        hidden_window_on(x_);
        // A connection of the process's own that met a request's error: the GL library's, say.
        // Xlib reads what has come as it sends: the server, held by another client's grab,
        // answers only once the request is out, and the answer waits unread.
        Display* asker = XOpenDisplay(x_.display().c_str());
        Display* holder = XOpenDisplay(x_.display().c_str());
        if (!asker || !holder) _exit(5);
        XSetIOErrorExitHandler(
            asker, [](Display*, void*) {}, nullptr);
        XGrabServer(holder);
        XSync(holder, False);
        XMapWindow(asker, kNoSuchWindow);
        XFlush(asker);
        XUngrabServer(holder);
        XSync(holder, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the error is on its way
        end_server(x_);
        XPending(asker);  // reads what came (the error), not yet the end after it
        _exit(platform::display_lost() ? 3 : 4);
      },
      testing::ExitedWithCode(3), testing::Not(testing::HasSubstr("X Error")));
  const testsupport::XServer there("640x480x24");
  EXPECT_EXIT(
      {
        alarm(20);
        SDL_SysWMinfo info = hidden_window_on(there);
        XMapWindow(info.info.x11.display, kNoSuchWindow);
        XSync(info.info.x11.display, False);
        _exit(platform::display_lost() ? 3 : 4);
      },
      testing::ExitedWithCode(1), "X Error of failed request");
}

// SDL shows a window by waiting for the server's word that it is mapped (Xlib's XIfEvent, which
// goes round reading events until one is that word). The server ends while such a wait is in
// progress: the wait ends too.
Bool is_map_notify(Display*, XEvent* event, XPointer window) {
  return event->type == MapNotify && event->xmap.window == *reinterpret_cast<::Window*>(window);
}

TEST_F(DisplayLossTest, AWaitForTheWindowsMappingEndsWhenTheServerGoes) {
  EXPECT_EXIT(
      {
        alarm(20);  // a wait that never ends is ended by SIGALRM
        SDL_SysWMinfo info = hidden_window_on(x_);
        std::thread ender([this] {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          kill(x_.pid(), SIGKILL);
        });
        XEvent event;
        XIfEvent(info.info.x11.display, &event, is_map_notify,
                 reinterpret_cast<XPointer>(&info.info.x11.window));
        ender.join();
        _exit(platform::display_lost() ? 3 : 4);
      },
      testing::ExitedWithCode(3), "");
}

// SDL reads an event and, in the middle of it, the server ends; SDL goes on with what the dead
// connection never gave it and faults. An event watch stands for that middle: it ends the server
// and faults, inside SDL's reading. The reading is left and the loss noted; the program goes on.
int end_server_and_fault(void* server, SDL_Event* event) {
  if (event->type != SDL_WINDOWEVENT) return 0;
  end_server(*static_cast<const testsupport::XServer*>(server));
  fault();
  return 0;
}

TEST_F(DisplayLossTest, AFaultInTheMiddleOfAnEventAfterTheServerWentLeavesTheEvent) {
  EXPECT_EXIT(
      {
        alarm(20);
        SDL_SysWMinfo info = hidden_window_on(x_);
        SDL_AddEventWatch(end_server_and_fault, &x_);
        // The server's word that the window was mapped, which SDL turns into a window event.
        XEvent mapped{};
        mapped.type = MapNotify;
        mapped.xmap.display = info.info.x11.display;
        mapped.xmap.event = mapped.xmap.window = info.info.x11.window;
        XPutBackEvent(info.info.x11.display, &mapped);
        platform::WindowEvent event;
        while (platform::event_poll(&event)) {
        }
        _exit(platform::display_lost() ? 3 : 4);
      },
      testing::ExitedWithCode(3), "");
}

// libX11 aborts in a call that met the server's end (it was asked for more of an answer than
// came), holding the connection's lock: in a call of the running game that is the loss too. The
// call is left, the loss noted, and the lock given back, so that a call that another thread had
// begun on the connection meanwhile (here it waits for the lock) comes back. An abort with the
// server there, or one that another process sent while the server is gone, ends the program by
// the signal.
TEST_F(DisplayLossTest, AnAbortInACallOfTheRunningGameEndsTheCallOnlyWhenTheServerWent) {
  struct Case {
    const char* what;
    bool gone;
    bool sent;  // by kill, as another process sends it, instead of the process's own abort
  };
  const Case cases[] = {
      {"the server gone", true, false},
      {"the server there", false, false},
      {"the server gone, the abort sent", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case that ends its server has one of its own.
    const std::unique_ptr<testsupport::XServer> own =
        c.gone ? std::make_unique<testsupport::XServer>("640x480x24") : nullptr;
    const testsupport::XServer& x = c.gone ? *own : x_;
    const auto ends = [&](int status) {
      return c.gone && !c.sent ? WIFEXITED(status) && WEXITSTATUS(status) == 3
                               : WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT;
    };
    EXPECT_EXIT(
        {
          alarm(20);  // a call left waiting for good is ended by SIGALRM
          Display* display = hidden_window_on(x).info.x11.display;
          std::thread other;
          const bool ran = platform::display_call([&] {
            if (c.gone) end_server(x);
            LockDisplay(display);
            other = std::thread([display] { XSync(display, False); });
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (c.sent) {
              kill(getpid(), SIGABRT);
              std::this_thread::sleep_for(std::chrono::milliseconds(200));
            } else {
              abort();
            }
          });
          other.join();
          _exit(!ran && platform::display_lost() ? 3 : 4);
        },
        ends, testing::Not(testing::HasSubstr(kLossLine)));
  }
}

}  // namespace
