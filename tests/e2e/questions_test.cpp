// The game's questions drawn by the real zenity on an X server of the test's own, answered by
// keys that xdotool presses in its window as a player would: Return presses the default button,
// Escape turns the box away; and an end asked while a question is up (a signal, the player's
// confirmed close) ends the game without waiting for the answer, and takes the box with it.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/game_folder.h"
#include "support/x_forwarding.h"
#include "support/x_server.h"

namespace fs = std::filesystem;
using testsupport::GameFolder;
using testsupport::GameFolderOptions;
using testsupport::RunControl;
using testsupport::system_dat_with_stamp;

namespace {

constexpr const char* kXdotool = "/usr/bin/xdotool";
constexpr const char* kZenity = "/usr/bin/zenity";
// A run's bound: a game that waits for an answer nobody gives, or hangs, is killed there (exit
// code -1).
constexpr int kRunBoundS = 120;

const char kWindowQuestion[] = "フルスクリーンでゲームを開始する。";
const char kZenityUp[] = "zenity up: ";

bool has(const std::string& output, const std::string& text) {
  return output.find(text) != std::string::npos;
}

bool tools_available() {
  return testsupport::xvfb_available() && access(kXdotool, X_OK) == 0 && access(kZenity, X_OK) == 0;
}

// A zenity on PATH that notes its process id in `pids` and on stderr (the run's output) and then
// becomes the real one, in a session of its own: the run's end does not take it with the game's
// group, so a box the game left on screen is seen afterwards.
std::string zenity_path(const GameFolder& game) {
  const std::string dir = game / "zenity-bin";
  fs::create_directories(dir);
  testsupport::write_file(dir + "/zenity",
                          "#!/bin/sh\n"
                          "echo $$ >> \"$(dirname \"$0\")/pids\"\n"
                          "echo \"zenity up: $$\" >&2\n"
                          "exec setsid " +
                              std::string(kZenity) + " \"$@\"\n");
  fs::permissions(dir + "/zenity", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  return dir + ":" + (path ? path : "/usr/bin:/bin");
}

std::vector<int> zenity_pids(const GameFolder& game) {
  std::istringstream in(testsupport::read_file(game / "zenity-bin/pids"));
  std::vector<int> pids;
  for (int pid; in >> pid;) pids.push_back(pid);
  return pids;
}

bool is_zenity(int pid) {
  return has(testsupport::read_file("/proc/" + std::to_string(pid) + "/cmdline"), "zenity");
}

// The zenity processes the game started that still run (ended here, so that none outlives the
// test).
int zenity_left(const GameFolder& game) {
  int left = 0;
  for (int pid : zenity_pids(game)) {
    if (!is_zenity(pid)) continue;
    ++left;
    kill(pid, SIGKILL);
  }
  return left;
}

// Whether the process runs (not ended, nor a zombie waiting to be reaped).
bool runs(int pid) {
  return kill(pid, 0) == 0 &&
         !has(testsupport::read_file("/proc/" + std::to_string(pid) + "/stat"), " Z ");
}

std::string xdotool(const std::string& display, const std::vector<std::string>& args) {
  return testsupport::run_program(kXdotool, args, {}, {{"DISPLAY", display}}, 30).output;
}

using Clock = std::chrono::steady_clock;

// How long the test waits for any one step (a window to show, a box to go): far longer than a
// busy machine takes. A step that does not come within it fails the test, which names it.
constexpr std::chrono::seconds kStepBound{90};

// Looks at `done` ten times a second until it holds or `bound` has passed.
bool poll_until(Clock::duration bound, const std::function<bool()>& done) {
  const Clock::time_point end = Clock::now() + bound;
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void fail_waiting(const std::string& step) {
  ADD_FAILURE() << "waited " << kStepBound.count() << " s for " << step;
}

// Waits up to kStepBound for a step that the test needs; one that does not come fails the test.
bool wait_for(const std::string& step, const std::function<bool()>& done) {
  if (poll_until(kStepBound, done)) return true;
  fail_waiting(step);
  return false;
}

// The shown window of the process `pid`, once it has one; empty when the process ends first, or
// when none shows within the bound (which fails the test).
std::string window_of(const std::string& display, int pid) {
  std::string window;
  bool ended = false;
  const bool shown = poll_until(kStepBound, [&] {
    std::istringstream lines(
        xdotool(display, {"search", "--onlyvisible", "--pid", std::to_string(pid)}));
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) window = line;
    }
    ended = !runs(pid);
    return !window.empty() || ended;
  });
  if (!shown) fail_waiting("a window of process " + std::to_string(pid) + " to show");
  return ended ? std::string() : window;
}

// Presses `keys` in the window of process `pid` once it has the focus, as a player does, again
// until `done` (on a busy machine a window may not take keys yet when it first shows). `step`
// names what the keys are for, in the failure of a press that never took.
bool press_until(const std::string& display, int pid, const std::string& keys,
                 const std::function<bool()>& done, const std::string& step) {
  const Clock::time_point end = Clock::now() + kStepBound;
  while (Clock::now() < end) {
    const std::string window = window_of(display, pid);
    if (window.empty()) break;  // it ended, or never showed
    xdotool(display, {"windowfocus", window});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    xdotool(display, {"key", keys});
    if (poll_until(std::chrono::seconds(3), done)) return true;
  }
  if (done()) return true;
  fail_waiting(step + " (" + keys + " in the window of process " + std::to_string(pid) + ")");
  return false;
}

// The `n`th zenity the game started (1 the first), once it has started (0 when none starts within
// the bound, which fails the test).
int nth_zenity(const GameFolder& game, size_t n) {
  if (!wait_for("zenity number " + std::to_string(n) + " to start",
                [&] { return zenity_pids(game).size() >= n; })) {
    return 0;
  }
  return zenity_pids(game)[n - 1];
}

// Presses `key` in the `n`th box until it has gone.
bool answer(const std::string& display, const GameFolder& game, size_t n, const std::string& key) {
  const int box = nth_zenity(game, n);
  return box != 0 && press_until(
                         display, box, key, [box] { return !is_zenity(box); },
                         "box " + std::to_string(n) + " to go");
}

// Alt+F4 in the game's window, until it has asked its `n`th question.
bool ask_to_close(const std::string& display, int pid, const GameFolder& game, size_t n) {
  return press_until(
      display, pid, "alt+F4", [&] { return zenity_pids(game).size() >= n; },
      "question " + std::to_string(n) + " to be asked");
}

// The first question's box, once it is on screen: its process (0 when none started within the
// bound, which fails the test; a signal to 0 would go to the test's own process group).
int question_shown(const std::string& display, const GameFolder& game) {
  const int box = nth_zenity(game, 1);
  if (box != 0) window_of(display, box);
  return box;
}

std::map<std::string, std::string> x_env(const testsupport::XServer& x, const std::string& path) {
  return {{"SDL_VIDEODRIVER", "x11"},
          {"DISPLAY", x.display()},
          {"PATH", path},
          {"ASAN_OPTIONS", "detect_leaks=0"}};
}

std::vector<std::string> renderer(bool gl) {
  return gl ? std::vector<std::string>{"/DX"} : std::vector<std::string>{};
}

// A 640 x 480 game: on the server's larger screen its first start asks about full screen.
GameFolderOptions small_game(const std::string& script) {
  GameFolderOptions o;
  o.comments = " VGA";
  o.script = script;
  return o;
}

// The game has started once before without a display: its files are there and no first-start
// question comes.
void start_once_before(const GameFolder& game) {
  RunControl control;  // a script that never ends is ended as a player's system ends it
  control.signal = SIGTERM;
  control.after_output = "startup: first drawn frame shown";
  control.after_ms = 200;
  const auto r = game.run({}, {}, kRunBoundS, control);
  ASSERT_EQ(r.exit_code, 0) << r.output;
  ASSERT_TRUE(fs::exists(game.save() + "/system.dat")) << r.output;
}

const char kIdleScript[] =
    "  .word 0x0002BEEF\n"
    "spin:\n"
    "  call wait_frame\n"
    "  jmp spin\n";
const char kRunning[] = "0x0002BEEF";  // the script's marker, logged as no instruction

std::string box_script(int style) {
  return "  call message_box(text\"Go on?\", text\"Check\", " + std::to_string(style) +
         ") -> r1\n"
         "  call write_private_profile_int(text\"box\", text\"result\", r1, file\"box.ini\")\n"
         "  end\n";
}

// The saves of an earlier script in the game's save folder (the changed-script question comes
// at the next start); what system.dat holds.
std::string earlier_saves(const GameFolder& game) {
  const std::string earlier = system_dat_with_stamp(1);
  testsupport::write_file(game.save() + "/system.dat", earlier);
  testsupport::write_file(game.save() + "/save001.dat", "slot");
  return earlier;
}

// The changed-script question turned away (or never asked) kept the saves as they were.
void expect_earlier_saves_kept(const GameFolder& game, const std::string& earlier,
                               const std::string& output) {
  EXPECT_EQ(testsupport::read_file(game.save() + "/system.dat"), earlier) << output;
  EXPECT_EQ(testsupport::read_file(game.save() + "/save001.dat"), "slot") << output;
  EXPECT_FALSE(fs::exists(game.save() + "/old_saves_1")) << output;
}

// Return and Escape in the box: the default button, or the box turned away.
TEST(Questions, ReturnPressesTheDefaultButtonAndEscapeTurnsTheBoxAway) {
  if (!tools_available()) GTEST_SKIP() << "no Xvfb, xdotool or zenity";
  testsupport::XServer x("1920x1080x24");
  ASSERT_TRUE(x.running());
  {
    // The first-start question's default is the window: Return starts the game in one.
    for (const char* key : {"Return", "Escape"}) {
      SCOPED_TRACE(std::string("first start, ") + key);
      GameFolder game(small_game("  end\n"));
      RunControl control;
      control.after_output = kZenityUp;
      control.probe = [&](int) { EXPECT_TRUE(answer(x.display(), game, 1, key)); };
      const auto r = game.run({}, x_env(x, zenity_path(game)), kRunBoundS, control);
      EXPECT_EQ(r.exit_code, 0) << r.output;
      EXPECT_TRUE(has(r.output, kWindowQuestion)) << r.output;
      EXPECT_TRUE(has(r.output, "full_screen=0")) << r.output;
      EXPECT_EQ(zenity_pids(game).size(), 1u) << r.output;
      EXPECT_EQ(zenity_left(game), 0);
    }
  }
  // The script's own boxes, of two and three buttons with each default.
  struct Case {
    int style;
    const char* key;
    int result;
  };
  const Case cases[] = {
      {0x4, "Return", 6},    // Yes, No: Yes
      {0x104, "Return", 7},  // Yes, No; No the default
      {0x104, "Escape", 7},  // turned away: No
      {0x1, "Return", 1},    // OK, Cancel: OK
      {0x101, "Return", 2},  // Cancel the default
      {0x3, "Return", 6},    // Yes, No, Cancel
      {0x103, "Return", 7},  // No the default
      {0x203, "Return", 2},  // Cancel the default
      {0x103, "Escape", 2},  // turned away: Cancel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style) + ", " + c.key);
    GameFolder game(small_game(box_script(c.style)));
    start_once_before(game);
    RunControl control;
    control.after_output = kZenityUp;
    control.probe = [&](int) { EXPECT_TRUE(answer(x.display(), game, 1, c.key)); };
    const auto r = game.run({}, x_env(x, zenity_path(game)), kRunBoundS, control);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(
        has(testsupport::read_file(game.save() + "/BOX.INI"), "result=" + std::to_string(c.result)))
        << r.output;
    EXPECT_EQ(zenity_left(game), 0);
  }
  // The close question's default is Yes: Return ends the game, Escape lets it go on.
  for (const bool gl : {false, true}) {
    for (const char* key : {"Return", "Escape"}) {
      const bool ends = std::string(key) == "Return";
      SCOPED_TRACE(std::string(gl ? "GL renderer" : "software renderer") + ", close, " + key);
      GameFolder game(small_game(kIdleScript));
      start_once_before(game);
      RunControl control;
      control.after_output = kRunning;
      control.after_ms = 300;
      bool running_after = true;
      control.probe = [&](int pid) {
        EXPECT_TRUE(ask_to_close(x.display(), pid, game, 1));
        EXPECT_TRUE(answer(x.display(), game, 1, key));
        if (ends) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        running_after = runs(pid);
      };
      // Turned away, the game goes on until a signal ends it. Confirmed, it ends by itself: no
      // signal comes, and a game still running at the run's bound is killed (exit code -1).
      if (!ends) control.signal = SIGTERM;
      const auto r = game.run(renderer(gl), x_env(x, zenity_path(game)), kRunBoundS, control);
      EXPECT_EQ(r.exit_code, 0) << r.output;
      EXPECT_TRUE(running_after) << "turned away, the close ended the game\n" << r.output;
      EXPECT_EQ(zenity_pids(game).size(), 1u) << r.output;
      EXPECT_EQ(zenity_left(game), 0);
    }
  }
}

// An end asked while a question is up ends the game as the same end does without one, long
// before the run's bound (an idle machine takes well under a second; the time is printed), and
// takes the box with it: no zenity is left on screen, and none is started again. A game that had
// read the player's files writes them.
TEST(Questions, AnEndAskedWhileAQuestionIsUpDoesNotWaitForTheAnswer) {
  if (!tools_available()) GTEST_SKIP() << "no Xvfb, xdotool or zenity";
  enum class Question { kFirstStart, kChangedScript, kClose, kScriptBox };
  enum class End { kSignalToTheGame, kSignalToBoth, kCloseConfirmed };
  struct Case {
    const char* what;
    Question question;
    End end;
    int signal;
    bool gl;
  };
  const Case cases[] = {
      {"first start, SIGTERM to the game", Question::kFirstStart, End::kSignalToTheGame, SIGTERM,
       false},
      {"first start, SIGTERM to the game and zenity", Question::kFirstStart, End::kSignalToBoth,
       SIGTERM, false},
      {"first start, SIGHUP to the game, software", Question::kFirstStart, End::kSignalToTheGame,
       SIGHUP, false},
      {"first start, SIGHUP to the game, GL", Question::kFirstStart, End::kSignalToTheGame, SIGHUP,
       true},
      {"changed script, SIGTERM to the game", Question::kChangedScript, End::kSignalToTheGame,
       SIGTERM, false},
      {"close, SIGTERM to the game, software", Question::kClose, End::kSignalToTheGame, SIGTERM,
       false},
      {"close, SIGINT to the game and zenity, software", Question::kClose, End::kSignalToBoth,
       SIGINT, false},
      {"close, SIGTERM to the game, GL", Question::kClose, End::kSignalToTheGame, SIGTERM, true},
      {"close, SIGTERM to the game and zenity, GL", Question::kClose, End::kSignalToBoth, SIGTERM,
       true},
      {"script's box, SIGTERM to the game", Question::kScriptBox, End::kSignalToTheGame, SIGTERM,
       false},
      {"script's box, SIGHUP to the game", Question::kScriptBox, End::kSignalToTheGame, SIGHUP,
       false},
      {"script's box, SIGTERM to the game and zenity", Question::kScriptBox, End::kSignalToBoth,
       SIGTERM, false},
      {"script's box, the close confirmed, software", Question::kScriptBox, End::kCloseConfirmed, 0,
       false},
      {"script's box, the close confirmed, GL", Question::kScriptBox, End::kCloseConfirmed, 0,
       true},
  };
  testsupport::XServer x("1920x1080x24");
  ASSERT_TRUE(x.running());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool script_box = c.question == Question::kScriptBox;
    GameFolder game(
        small_game(std::string(".stamp 5\n") + (script_box ? box_script(4) : kIdleScript)));
    const bool first_start = c.question == Question::kFirstStart;
    const bool changed_script = c.question == Question::kChangedScript;
    if (!first_start) start_once_before(game);
    // The saves of an earlier script: the question whether to set them aside.
    const std::string earlier = changed_script ? earlier_saves(game) : "";
    fs::file_time_type asked_at;
    RunControl control;
    control.after_output = c.question == Question::kClose ? kRunning : kZenityUp;
    control.after_ms = 300;
    control.signal = c.signal;
    control.probe = [&](int pid) {
      if (c.question == Question::kClose) {
        EXPECT_TRUE(ask_to_close(x.display(), pid, game, 1));
      }
      const int box = question_shown(x.display(), game);
      asked_at = fs::file_time_type::clock::now();
      if (c.end == End::kSignalToBoth && box != 0) kill(box, c.signal);
      if (c.end == End::kCloseConfirmed) {
        EXPECT_TRUE(ask_to_close(x.display(), pid, game, 2));
        EXPECT_TRUE(answer(x.display(), game, 2, "Return"));  // Yes, end the game
      }
    };
    const auto r = game.run(renderer(c.gl), x_env(x, zenity_path(game)), kRunBoundS, control);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    // From the signal, or from the Return that confirmed the close, to the end.
    const int ms = r.ms_after_signal;
    EXPECT_GE(ms, 0) << r.output;
    std::printf("%s: ended %d ms after the end was asked\n", c.what, ms);
    EXPECT_EQ(zenity_left(game), 0) << r.output;
    const size_t boxes = c.end == End::kCloseConfirmed ? 2 : 1;
    EXPECT_EQ(zenity_pids(game).size(), boxes) << r.output;
    if (first_start) continue;  // the end came before the game had read the player's files
    const std::string system_dat = game.save() + "/system.dat";
    if (changed_script) {
      // Turned away, the question keeps the saves as they are and ends the game.
      expect_earlier_saves_kept(game, earlier, r.output);
      continue;
    }
    ASSERT_TRUE(fs::exists(system_dat)) << r.output;
    EXPECT_GT(fs::last_write_time(system_dat), asked_at) << r.output;
  }
}

// An end asked just before a question would show (a signal that comes as the start reaches the
// question, or together with the player's Alt+F4) keeps the question from showing: the game
// ends as the same end does without one, and no zenity is started. The signal is raised at the
// same step every run (fakes/end_before_the_question).
TEST(Questions, AnEndAskedJustBeforeAQuestionKeepsItFromShowing) {
  if (!tools_available()) GTEST_SKIP() << "no Xvfb, xdotool or zenity";
  struct Case {
    const char* what;
    const char* step;  // END_BEFORE_THE_QUESTION
    bool gl;
  };
  const Case cases[] = {
      {"first start", "lock", false},  // before the library starts
      {"changed script, software", "shown", false},
      {"changed script, GL", "shown", true},
      {"close, software", "close", false},  // while the game runs
      {"close, GL", "close", true},
  };
  testsupport::XServer x("1920x1080x24");
  ASSERT_TRUE(x.running());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string step = c.step;
    GameFolder game(small_game(std::string(".stamp 5\n") + kIdleScript));
    if (step != "lock") start_once_before(game);
    const std::string earlier = step == "shown" ? earlier_saves(game) : "";
    std::map<std::string, std::string> env = x_env(x, zenity_path(game));
    env["LD_PRELOAD"] = std::string(VELMORA_FAKES_DIR) + "/libend_before_the_question.so";
    env["END_BEFORE_THE_QUESTION"] = step;
    fs::file_time_type asked_at;
    RunControl control;
    if (step == "close") {
      control.after_output = kRunning;
      control.after_ms = 300;
      control.probe = [&](int pid) {
        asked_at = fs::file_time_type::clock::now();
        EXPECT_TRUE(press_until(
            x.display(), pid, "alt+F4", [&] { return !runs(pid) || !zenity_pids(game).empty(); },
            "the game to take the close"));
      };
    }
    const auto r = game.run(renderer(c.gl), env, kRunBoundS, control);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(zenity_pids(game).empty()) << r.output;
    EXPECT_EQ(zenity_left(game), 0) << r.output;
    if (step == "lock") {
      EXPECT_FALSE(fs::exists(game.save() + "/system.dat")) << r.output;
    } else if (step == "shown") {
      expect_earlier_saves_kept(game, earlier, r.output);
    } else {
      const std::string system_dat = game.save() + "/system.dat";
      ASSERT_TRUE(fs::exists(system_dat)) << r.output;
      EXPECT_GT(fs::last_write_time(system_dat), asked_at) << r.output;
    }
  }
}

// How the changed-script question goes, once it is on screen.
enum class QuestionEnd { kServerKilled, kBoxKilled, kEscape };

// A display the game is started on: its DISPLAY and, for one behind a forwarding, the
// XAUTHORITY that holds the forwarding's cookie.
struct GameDisplay {
  std::string display, authority;
};

// The changed-script question on `on` of the server `x`: once it is on screen the server is
// killed, or the box, or Escape turns it away. What the start said and left.
testsupport::RunResult changed_script_question(const testsupport::XServer& x, const GameDisplay& on,
                                               bool gl, QuestionEnd how) {
  GameFolder game(small_game(std::string(".stamp 5\n") + kIdleScript));
  start_once_before(game);
  const std::string earlier = earlier_saves(game);
  std::map<std::string, std::string> env = x_env(x, zenity_path(game));
  env["DISPLAY"] = on.display;
  if (!on.authority.empty()) env["XAUTHORITY"] = on.authority;
  RunControl control;
  control.after_output = kZenityUp;
  if (how == QuestionEnd::kServerKilled) {
    control.signal = SIGKILL;
    control.signal_pid = x.pid();
  }
  control.probe = [&](int) {
    if (how == QuestionEnd::kEscape) {
      EXPECT_TRUE(answer(x.display(), game, 1, "Escape"));
      return;
    }
    const int box = question_shown(x.display(), game);
    if (how == QuestionEnd::kBoxKilled && box != 0) kill(box, SIGKILL);
  };
  const auto r = game.run(renderer(gl), env, kRunBoundS, control);
  EXPECT_EQ(has(r.output, "went without an answer"), how != QuestionEnd::kEscape) << r.output;
  expect_earlier_saves_kept(game, earlier, r.output);
  EXPECT_EQ(zenity_left(game), 0) << r.output;
  return r;
}

// The display's server that ends while the changed-script question is up takes the question
// with it unanswered: the start ends as one that loses its display does (a line, exit code 1),
// and the saves stay as they were; so it does on a display reached over TCP, as a remote one
// is, and behind an ssh forwarding, which cuts its connections as the server goes.
TEST(Questions, ADisplayLostUnderTheChangedScriptQuestionEndsTheStartWithCodeOne) {
  if (!tools_available()) GTEST_SKIP() << "no Xvfb, xdotool or zenity";
  enum class Way { kLocal, kTcp, kTcpWithScreen, kForwarding };
  struct Case {
    const char* what;
    Way way;
  };
  for (const Case c : {Case{"local socket", Way::kLocal}, Case{"127.0.0.1", Way::kTcp},
                       Case{"localhost with a screen", Way::kTcpWithScreen},
                       Case{"an ssh forwarding", Way::kForwarding}}) {
    for (const bool gl : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + ", " + (gl ? "GL renderer" : "software renderer"));
      testsupport::XServer x("1920x1080x24", c.way == Way::kTcp || c.way == Way::kTcpWithScreen);
      ASSERT_TRUE(x.running());
      GameDisplay on{x.display(), ""};
      if (c.way == Way::kTcp) on.display = x.display_over_tcp("127.0.0.1");
      if (c.way == Way::kTcpWithScreen) on.display = x.display_over_tcp("localhost", ".0");
      std::unique_ptr<testsupport::XForwarding> forwarding;
      if (c.way == Way::kForwarding) {
        forwarding = std::make_unique<testsupport::XForwarding>(x);
        ASSERT_TRUE(forwarding->running());
        on = {forwarding->display(), forwarding->authority()};
      }
      const auto r = changed_script_question(x, on, gl, QuestionEnd::kServerKilled);
      EXPECT_EQ(r.exit_code, 1) << r.output;
      EXPECT_TRUE(has(r.output, "The display went away")) << r.output;
    }
  }
}

// A question that goes unanswered with the display still there (its box ended by a signal) is
// turned away, as Escape turns it away: the start ends as after a No, with code 0 and no word of
// a display gone, on a local display, one over TCP and one behind an ssh forwarding (which cuts
// a new connection that lacks its cookie, as if the server had gone).
TEST(Questions, AQuestionUnansweredWithTheDisplayThereEndsTheStartAsANo) {
  if (!tools_available()) GTEST_SKIP() << "no Xvfb, xdotool or zenity";
  testsupport::XServer x("1920x1080x24", true);
  ASSERT_TRUE(x.running());
  testsupport::XForwarding forwarding(x);
  ASSERT_TRUE(forwarding.running());
  struct Case {
    const char* what;
    GameDisplay on;
    QuestionEnd how;
  };
  const Case cases[] = {
      {"local socket, the box killed", {x.display(), ""}, QuestionEnd::kBoxKilled},
      {"TCP, the box killed", {x.display_over_tcp("127.0.0.1"), ""}, QuestionEnd::kBoxKilled},
      {"ssh forwarding, the box killed",
       {forwarding.display(), forwarding.authority()},
       QuestionEnd::kBoxKilled},
      {"ssh forwarding, Escape",
       {forwarding.display(), forwarding.authority()},
       QuestionEnd::kEscape},
  };
  for (const Case& c : cases) {
    for (const bool gl : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + ", " + (gl ? "GL renderer" : "software renderer"));
      const auto r = changed_script_question(x, c.on, gl, c.how);
      EXPECT_EQ(r.exit_code, 0) << r.output;
      EXPECT_FALSE(has(r.output, "The display went away")) << r.output;
    }
  }
}

}  // namespace
