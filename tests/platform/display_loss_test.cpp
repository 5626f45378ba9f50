// The display's server going away under a running program: a fault in a guarded start-up step,
// and a window being shown at that moment. Each case runs in a child process of its own (forked,
// so that it shares the test's X server, which nothing of the child's keeps running), and
// stops or ends the server at the moment the case is about.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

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

// A hidden window on `x`, watched as the game's is, and Xlib's names for it; the process ends
// (exit code 5) when there can be none. Each case's process ends by _exit, with what it made
// still there: a leak check at its end would only find that.
SDL_SysWMinfo hidden_window_on(const testsupport::XServer& x) {
  if (!x.running() || !video_on(x)) _exit(5);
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
      [](int status) {
        return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 5 &&
                                       WEXITSTATUS(status) != 6 && WEXITSTATUS(status) != 0);
      },
      testing::Not(testing::HasSubstr(kLossLine)));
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

}  // namespace
