// How the benchmarks that run the real program show it: headless under SDL's dummy driver
// (where a present costs nothing), and, when an X server can be had, in a real window under
// Xvfb with each renderer (GL on Mesa's llvmpipe, and software through the window surface),
// which is what a player meets.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace benchdisplay {

// One way of showing the game: a name for the tables, what replaces SDL's dummy driver in the
// headless environment, and the program's renderer switch.
struct Mode {
  std::string name;
  std::vector<std::string> env;  // empty: headless
  std::vector<std::string> args;
};

// An Xvfb server of its own for the run, on the first free display from :70; the display is
// empty when Xvfb is not installed or does not start. Ended with the object.
class XServer {
 public:
  XServer() {
    const char* paths[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
    std::string xvfb;
    for (const char* p : paths) {
      if (access(p, X_OK) == 0) xvfb = p;
    }
    if (xvfb.empty()) return;
    for (int n = 70; n < 100 && display_.empty(); ++n) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (std::filesystem::exists(socket) ||
          std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
        continue;
      }
      const std::string name = ":" + std::to_string(n);
      std::vector<std::string> args = {xvfb,           name,        "-screen", "0",
                                       "1920x1080x24", "-nolisten", "tcp"};
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
      pid_t pid = -1;
      if (posix_spawn(&pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
      posix_spawn_file_actions_destroy(&actions);
      if (pid < 0) return;
      for (int wait = 0; wait < 100 && !std::filesystem::exists(socket); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (std::filesystem::exists(socket)) {
        pid_ = pid;
        display_ = name;
      } else {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
      }
    }
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The modes to run: headless always, the two renderers under the X server when there is one
// (GL through Mesa's llvmpipe, as on a machine without a GPU).
inline std::vector<Mode> modes(const XServer& x) {
  std::vector<Mode> out = {{"headless, software", {}, {"/DIB"}}};
  if (x.display().empty()) return out;
  const std::vector<std::string> env = {"SDL_VIDEODRIVER=x11", "DISPLAY=" + x.display(),
                                        "LIBGL_ALWAYS_SOFTWARE=1"};
  out.push_back({"X server, GL (llvmpipe)", env, {"/DX"}});
  out.push_back({"X server, software", env, {"/DIB"}});
  return out;
}

// The headless environment with the mode's display in place of SDL's dummy video driver.
inline std::vector<std::string> environment(const Mode& mode, std::vector<std::string> headless) {
  if (mode.env.empty()) return headless;
  std::vector<std::string> out;
  for (std::string& e : headless) {
    if (e.rfind("SDL_VIDEODRIVER=", 0) != 0) out.push_back(std::move(e));
  }
  out.insert(out.end(), mode.env.begin(), mode.env.end());
  return out;
}

// The options of a benchmark that runs the modes: how many rounds (`count_flag`N, else
// `count`), and --only=TEXT for the modes whose name holds TEXT.
struct Options {
  int count = 1;
  std::string only;
  bool wants(const Mode& mode) const {
    return only.empty() || mode.name.find(only) != std::string::npos;
  }
};
inline Options options(int argc, char** argv, const std::string& count_flag, int count) {
  Options out;
  out.count = count;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind(count_flag, 0) == 0)
      out.count = std::max(1, std::atoi(a.c_str() + count_flag.size()));
    if (a.rfind("--only=", 0) == 0) out.only = a.substr(7);
  }
  return out;
}

// Says once whether the X server modes run, and why not.
inline const char* x_note(const XServer& x) {
  return x.display().empty() ? "no X server (Xvfb not installed or not starting): only headless"
                             : "under Xvfb too";
}

}  // namespace benchdisplay
