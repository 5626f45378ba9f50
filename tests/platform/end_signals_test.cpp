// SIGPIPE once a connection to the display's server may be made: the game's start-up asks about
// the desktop before it starts video for its window, and a server that ends then must not end
// the process by the signal (a write to its connection fails instead).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/window.h"

namespace {

TEST(EndSignals, OnceTheDesktopIsAskedAboutAWriteWhoseReaderWentFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        platform::Rect desktop;
        platform::primary_display_bounds(&desktop);
        int ends[2];
        if (pipe(ends) != 0) _exit(5);
        close(ends[0]);
        _exit(write(ends[1], "x", 1) == -1 && errno == EPIPE ? 3 : 6);
      },
      testing::ExitedWithCode(3), "");
}

}  // namespace
