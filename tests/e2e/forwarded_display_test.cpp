// The software renderer on a display that will not share memory with the game: one behind an ssh
// X forwarding, whose server takes every client of it for a remote one, and a server that offers
// no shared memory at all. The game draws and shows its frames there as on a local display, and
// they reach the window: what the server's screen holds is read back and compared with the
// picture the script drew. A server that ends behind the forwarding while frames are shown ends
// the game as any lost display does.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "support/game_folder.h"
#include "support/x_forwarding.h"
#include "support/x_server.h"

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using testsupport::GameFolder;
using testsupport::GameFolderOptions;
using testsupport::RunControl;

namespace {

constexpr int kRunBoundS = 120;
// How long the screen is watched for the picture: far longer than a loaded machine takes to show
// it through the forwarding.
constexpr std::chrono::seconds kShowBound{60};

// A 640 x 480 picture of one colour with a block of another over it, first in its top-left
// corner and then moved to its centre (drawn again there and where it was), the window then
// made `width` x `height` when that is given; after the marker the script idles, or with
// `moving` moves the block on every frame.
constexpr uint32_t kGround = 0x2060A0, kBlock = 0xE0C040;
std::string script(int width, int height, bool moving = false) {
  std::string s =
      "  call sp_create(0, file\"#FF2060A0\", 0, 0, 640, 480)\n"
      "  call sp_create(1, file\"#FFE0C040\", 0, 0, 128, 96)\n"
      "  call run(0, 0, 0)\n"
      "  call wait(300, 0)\n"
      "  call sp_set_pos_ex(1, 320, 240, 0)\n"
      "  call run(0, 0, 0)\n";
  if (width > 0) {
    s += "  call change_window_size(" + std::to_string(width) + ", " + std::to_string(height) +
         ")\n";
  }
  s += "  .word 0x0002BEEF\n";
  if (moving) {
    return s +
           "move:\n"
           "  add r2, 3\n"
           "  call sp_set_pos_ex(1, r2, 240, 0)\n"
           "  call wait(1, 0)\n"
           "  jmp move\n";
  }
  return s +
         "spin:\n"
         "  call wait_frame\n"
         "  jmp spin\n";
}
const char kMarkerSeen[] = "0x0002BEEF";

struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // right, bottom past
  void take(int x, int y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + 1);
    bottom = std::max(bottom, y + 1);
  }
  bool empty() const { return left >= right; }
  int width() const { return empty() ? 0 : right - left; }
  int height() const { return empty() ? 0 : bottom - top; }
};

// Whether a pixel shows the colour, give or take the renderer's rounding of its blend.
bool looks(unsigned long pixel, uint32_t colour) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int got = static_cast<int>((pixel >> shift) & 0xFF);
    if (std::abs(got - static_cast<int>((colour >> shift) & 0xFF)) > 8) return false;
  }
  return true;
}

// What the server's screen shows of the picture: the box of the pixels of either colour, the
// box of the block's, and the pixels inside the first of neither colour that lie more than
// two pixels from the block's edges (a smooth stretch mixes the colours along them). So that a
// screen without the picture says what it shows instead: the windows mapped on it and the colour
// most of it has (of a sample).
struct Shown {
  Box picture, block;
  long strays = 0;
  std::string windows;
  unsigned long commonest = 0;
};

bool near_edge(const Box& b, int x, int y) {
  if (b.empty()) return false;
  const bool in_x = x >= b.left - 2 && x < b.right + 2;
  const bool in_y = y >= b.top - 2 && y < b.bottom + 2;
  const bool near_x = std::abs(x - b.left) <= 2 || std::abs(x - b.right) <= 2;
  const bool near_y = std::abs(y - b.top) <= 2 || std::abs(y - b.bottom) <= 2;
  return (in_x && near_y) || (in_y && near_x);
}

bool read_screen(const std::string& display_name, Shown* out) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return false;
  const Window root = DefaultRootWindow(display);
  const int w = DisplayWidth(display, DefaultScreen(display));
  const int h = DisplayHeight(display, DefaultScreen(display));
  XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
  if (!image) {
    XCloseDisplay(display);
    return false;
  }
  Shown s;
  std::map<unsigned long, long> colours;  // of every 16th pixel each way
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      if (x % 16 == 0 && y % 16 == 0) ++colours[p];
      if (looks(p, kGround) || looks(p, kBlock)) s.picture.take(x, y);
      if (looks(p, kBlock)) s.block.take(x, y);
    }
  }
  s.commonest = std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
                  return a.second < b.second;
                })->first;
  Window root_back, parent, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, root, &root_back, &parent, &children, &count)) {
    std::ostringstream o;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
      o << " " << a.width << "x" << a.height << " at " << a.x << "," << a.y << ";";
    }
    if (children) XFree(children);
    s.windows = o.str();
  }
  for (int y = s.picture.top; y < s.picture.bottom; ++y) {
    for (int x = s.picture.left; x < s.picture.right; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      if (!looks(p, kGround) && !looks(p, kBlock) && !near_edge(s.block, x, y)) ++s.strays;
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  *out = s;
  return true;
}

// Whether the picture fills width x height with the block in its centre, a fifth of its sides.
bool shows_moved_block(const Shown& s, int width, int height) {
  auto about = [](int got, int want) { return std::abs(got - want) <= 2; };
  return s.picture.width() == width && s.picture.height() == height &&
         about(s.block.left - s.picture.left, width / 2) &&
         about(s.block.top - s.picture.top, height / 2) && about(s.block.width(), width / 5) &&
         about(s.block.height(), height / 5) && s.strays == 0;
}

std::string describe(const Shown& s) {
  std::ostringstream o;
  o << "picture " << s.picture.width() << "x" << s.picture.height() << " at " << s.picture.left
    << "," << s.picture.top << "; block " << s.block.width() << "x" << s.block.height() << " at "
    << s.block.left << "," << s.block.top << "; " << s.strays
    << " pixels of neither colour; most of it 0x" << std::hex << s.commonest << std::dec
    << "; windows shown:" << (s.windows.empty() ? " none" : s.windows);
  return o.str();
}

// The environment of a run of the software renderer on `display` (with its authority file, or
// none): a question (whether to start full screen) answers no, and the leak check is off, as the
// X libraries' allocations are not the program's.
std::map<std::string, std::string> x_env(const std::string& display, const std::string& authority) {
  std::map<std::string, std::string> env = {{"SDL_VIDEODRIVER", "x11"},
                                            {"DISPLAY", display},
                                            {"VELMORA_MSGBOX_ANSWERS", "7"},
                                            {"VELMORA_STARTUP_TRACE", "1"},
                                            {"ASAN_OPTIONS", "detect_leaks=0"}};
  if (!authority.empty()) env["XAUTHORITY"] = authority;
  return env;
}

// The software renderer shows its frames on a local display, behind an ssh forwarding and on a
// server without shared memory alike: the whole first frame, the block's move drawn in part over
// it, and the window's new size, which needs a new surface. Behind the forwarding the shared
// memory that the window's surface takes on a local display is refused; the game must neither
// end on that refusal (Xlib's default handler would, with code 1, before the first frame) nor go
// on showing nothing. Without shared memory the surface's pixels are handed to Xlib, which frees
// them as the size changes and as the game ends: the game must end by itself all the same.
TEST(ForwardedDisplay, TheSoftwareRendererShowsItsFramesWithoutSharedMemory) {
  if (!testsupport::xvfb_available() || !testsupport::x_forwarding_available()) {
    GTEST_SKIP() << "no Xvfb or xauth";
  }
  testsupport::XServer x("1920x1080x24");
  ASSERT_TRUE(x.running());
  testsupport::XForwarding forwarding(x);
  ASSERT_TRUE(forwarding.running());
  testsupport::XServer unshared("1920x1080x24", false, false);
  ASSERT_TRUE(unshared.running());
  enum Where { kLocal, kForwarded, kUnshared };
  struct Case {
    const char* what;
    Where where;
    int width, height;  // the window's size after the move; 0: the game's own
  };
  const Case cases[] = {
      {"local socket", kLocal, 0, 0},
      {"local socket, the window resized", kLocal, 960, 720},
      {"ssh forwarding", kForwarded, 0, 0},
      {"ssh forwarding, the window resized", kForwarded, 960, 720},
      {"no shared memory", kUnshared, 0, 0},
      {"no shared memory, the window resized", kUnshared, 960, 720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolderOptions o;
    o.comments = " VGA";
    o.script = script(c.width, c.height);
    GameFolder game(o);
    const auto env = c.where == kForwarded  ? x_env(forwarding.display(), forwarding.authority())
                     : c.where == kUnshared ? x_env(unshared.display(), "")
                                            : x_env(x.display(), "");
    const std::string& screen = c.where == kUnshared ? unshared.display() : x.display();
    const int width = c.width > 0 ? c.width : 640, height = c.width > 0 ? c.height : 480;
    bool probed = false, shown = false;
    int reads = 0, unread = 0;  // of the screen, and of them those that failed
    Shown last;
    RunControl control;
    control.signal = SIGTERM;
    control.after_output = kMarkerSeen;
    control.probe = [&](int) {
      probed = true;
      const auto end = std::chrono::steady_clock::now() + kShowBound;
      while (!shown && std::chrono::steady_clock::now() < end) {
        ++reads;
        const bool read = read_screen(screen, &last);
        if (!read) ++unread;
        shown = read && shows_moved_block(last, width, height);
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    };
    const auto r = game.run({}, env, kRunBoundS, control);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.output.find("X Error of failed request"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("startup: first drawn frame shown"), std::string::npos) << r.output;
    if (!probed) {
      ADD_FAILURE() << "the script never reached its marker\n" << r.output;
      continue;
    }
    EXPECT_TRUE(shown) << "the screen shows " << describe(last) << " (" << unread << " of " << reads
                       << " reads of it failed); wanted a " << width << "x" << height
                       << " picture with its block in the centre\n"
                       << r.output;
  }
}

// The server behind the forwarding ends while the block moves, each frame shown in part through
// the forwarding: the game ends as a lost display ends it (its line, code 1), not by Xlib's
// handler, and not by a signal.
TEST(ForwardedDisplay, TheServerEndingBehindTheForwardingEndsTheGameAsALostDisplay) {
  if (!testsupport::xvfb_available() || !testsupport::x_forwarding_available()) {
    GTEST_SKIP() << "no Xvfb or xauth";
  }
  testsupport::XServer x("1920x1080x24");
  ASSERT_TRUE(x.running());
  testsupport::XForwarding forwarding(x);
  ASSERT_TRUE(forwarding.running());
  GameFolderOptions o;
  o.comments = " VGA";
  o.script = script(0, 0, true);
  GameFolder game(o);
  RunControl control;
  control.signal = SIGTERM;
  control.signal_pid = x.pid();
  control.after_output = kMarkerSeen;
  control.after_ms = 500;
  const auto r =
      game.run({}, x_env(forwarding.display(), forwarding.authority()), kRunBoundS, control);
  EXPECT_NE(r.output.find("startup: first drawn frame shown"), std::string::npos) << r.output;
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("The display went away"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("X Error of failed request"), std::string::npos) << r.output;
}

}  // namespace
