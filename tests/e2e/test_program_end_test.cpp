// A test program leaves nothing when it ends, whatever ends it: killed with every process below
// it, as ctest ends one that outlives its time-out; killed alone; a signal it takes (Ctrl+C; a
// SIGTERM takes the same way); or its own end. Here a test program of this build runs one test
// of its own in a mount namespace of its own whose /tmp is a folder of this test's: the
// temporary folder its tests make their folders in, and where X servers look for locks and
// sockets. It is ended at a moment of that test. Then no process of the namespace runs on,
// neither what it started below it nor what it started beside it, and its /tmp holds nothing but
// the folder X servers keep their sockets in, empty.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/process_group.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The mount namespace of the process, as /proc/PID/ns/mnt names it; empty once it has ended.
std::string mount_namespace(int pid) {
  std::error_code e;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/ns/mnt", e).string();
}

// Every process of the namespace that runs (one that has ended and waits to be reaped has no
// namespace any more): its pid and name.
std::vector<std::string> running_in(const std::string& ns) {
  std::vector<std::string> found;
  std::error_code e;
  for (const auto& entry : fs::directory_iterator("/proc", e)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (mount_namespace(std::stoi(name)) != ns) continue;
    std::string command = testsupport::read_file(entry.path() / "comm");
    if (!command.empty() && command.back() == '\n') command.pop_back();
    found.push_back(name + " " + command);
  }
  return found;
}

// What the folder holds, every entry below it, but for an empty folder of the X servers'
// sockets.
std::vector<std::string> left_in(const std::string& folder) {
  std::vector<std::string> left;
  std::error_code e;
  for (const auto& entry : fs::recursive_directory_iterator(folder, e)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (name == ".X11-unix" && fs::is_empty(entry.path(), e)) continue;
    left.push_back(name);
  }
  return left;
}

// The folders of this checkout and build that lie under /tmp, and so would be hidden by a /tmp
// of the test's own: the programs run, and what their compiled-in paths name (fakes, sources).
// One inside another is kept through the outer one.
std::vector<std::string> kept_under_tmp(const std::vector<fs::path>& folders) {
  std::vector<std::string> kept;
  for (const fs::path& folder : folders) {
    const std::string path = folder.lexically_normal().string();
    if (path.rfind("/tmp/", 0) == 0) kept.push_back(path);
  }
  std::vector<std::string> outer;
  for (const std::string& path : kept) {
    bool inside = false;
    for (const std::string& other : kept) {
      inside |= other != path && path.rfind(other + "/", 0) == 0;
    }
    if (!inside && std::find(outer.begin(), outer.end(), path) == outer.end()) {
      outer.push_back(path);
    }
  }
  return outer;
}

// Whether `folder` or a folder below it holds a file whose name begins with `prefix`.
bool holds(const std::string& folder, const std::string& prefix) {
  std::error_code e;
  for (fs::recursive_directory_iterator it(folder, e), end; !e && it != end; it.increment(e)) {
    if (it->path().filename().string().rfind(prefix, 0) == 0) return true;
  }
  return false;
}

enum class End { kWithAllBelow, kKilled, kInterrupted, kItsOwn };

const char* what(End end) {
  switch (end) {
    case End::kWithAllBelow:
      return "killed with all below it";
    case End::kKilled:
      return "killed alone";
    case End::kInterrupted:
      return "SIGINT";
    case End::kItsOwn:
      return "its own end";
  }
  return "";
}

TEST(TestProgramEnd, LeavesNothingWhateverEndsIt) {
  if (geteuid() != 0 ||
      testsupport::run_program("/usr/bin/unshare", {"-m", "true"}).exit_code != 0) {
    GTEST_SKIP() << "no mount namespace of a test's own here";
  }
  std::error_code e;
  const fs::path programs = fs::read_symlink("/proc/self/exe", e).parent_path();
  ASSERT_FALSE(programs.empty());
  struct Case {
    const char* test;
    End end;
    int after_ms;                      // from the test's start
    const char* program = "test_e2e";  // the test program, beside this one
    // When set, the moment is rather once a file of this name's beginning is in /tmp or below:
    // a test that takes less time than a moment after its start needs one.
    const char* made_in_tmp = nullptr;
    // A fake of fakes/ preloaded into the test program.
    const char* preload = nullptr;
  };
  const Case cases[] = {
      // Places locks where X servers look, runs a stand-in X server that must be killed.
      {"RunBounds.AnXServerTooSlowToEndLeavesNoLockOrSocket", End::kWithAllBelow, 300},
      {"RunBounds.AnXServerTooSlowToEndLeavesNoLockOrSocket", End::kKilled, 1500},
      {"RunBounds.AnXServerTooSlowToEndLeavesNoLockOrSocket", End::kInterrupted, 1500},
      // A stand-in test program of its own places a FIFO, a link and a folder there; ended
      // once it has said what it placed.
      {"XLeftovers.WhatATestPlacesWhereServersLookGoesWithTheTestProgram", End::kWithAllBelow, 0,
       "test_e2e", "said"},
      // Takes a display by its lock and runs the game.
      {"Startup.WithoutADisplayTheGameEndsAndTouchesNothing", End::kWithAllBelow, 300},
      // Runs the game on an X server of its own, once the game has said it runs.
      {"XServer.ATestProgramEndedDuringARunOnAnXServerLeavesNothing", End::kWithAllBelow, 0,
       "test_e2e", "UP.INI"},
      // Copies the demo (50 MB) and plays it.
      {"BuiltGame.HoldsNothingThatAPlayersRunLeftInTheGameFolder", End::kWithAllBelow, 2500},
      // Runs the game with its program folder read-only, its single-instance lock elsewhere.
      {"Startup.SaveFolderChoice", End::kItsOwn, 0},
      // A death test that captures its stderr in a file gtest makes in /tmp.
      {"DisplayLossTest.AnAbortInACallOfTheRunningGameEndsTheCallOnlyWhenTheServerWent",
       End::kWithAllBelow, 0, "test_platform", "gtest_captured_stream."},
      // The same, with the test program slow once that file has its name, as a busy machine
      // can make it at any step.
      {"DisplayLossTest.AnAbortInACallOfTheRunningGameEndsTheCallOnlyWhenTheServerWent",
       End::kWithAllBelow, 0, "test_platform", "gtest_captured_stream.", "libslow_capture.so"},
  };
  const std::vector<std::string> kept =
      kept_under_tmp({VELMORA_SOURCE_DIR, fs::path(VELMORA_BIN_DIR).parent_path(), programs});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.test + ", " + what(c.end) +
                 (c.made_in_tmp ? std::string(" once /tmp holds ") + c.made_in_tmp + "*"
                                : " after " + std::to_string(c.after_ms) + " ms") +
                 (c.preload ? std::string(", with ") + c.preload : ""));
    testsupport::TempDir dir;
    const std::string tmp = dir / "tmp";
    fs::create_directory(tmp);
    fs::permissions(tmp, fs::perms::all | fs::perms::sticky_bit);
    // Each kept folder is bound at its own path inside the test's /tmp before that covers /tmp.
    std::string script;
    std::vector<std::string> args = {"-m", "sh", "-c", "", tmp};
    for (const std::string& path : kept) {
      fs::create_directories(tmp + path.substr(4));
      script += "mount --bind \"$" + std::to_string(args.size() - 4) + "\" \"$0" + path.substr(4) +
                "\" && ";
      args.push_back(path);
    }
    args[3] = script + "mount --rbind \"$0\" /tmp && shift " + std::to_string(kept.size()) +
              " && exec \"$@\"";
    args.push_back(programs / c.program);
    args.push_back(std::string("--gtest_filter=") + c.test);
    std::string ns;
    bool made = false;
    testsupport::RunControl control;
    control.after_output = "[ RUN      ]";
    control.after_ms = c.after_ms;
    control.probe = [&](int pid) {
      ns = mount_namespace(pid);
      if (c.made_in_tmp) {
        for (int i = 0; i < 60000 && !made; ++i) {
          made = holds(tmp, c.made_in_tmp);
          if (!made) usleep(1000);
        }
      }
      switch (c.end) {
        case End::kWithAllBelow:
          testsupport::kill_with_all_below(pid);
          break;
        case End::kKilled:
          kill(pid, SIGKILL);
          break;
        case End::kInterrupted:
          kill(pid, SIGINT);
          break;
        case End::kItsOwn:
          break;
      }
    };
    std::map<std::string, std::string> env = {{"TMPDIR", "/tmp"}};
    if (c.preload) env["LD_PRELOAD"] = std::string(VELMORA_FAKES_DIR) + "/" + c.preload;
    const auto r = testsupport::run_program("/usr/bin/unshare", args, {}, env, 300, control);
    ASSERT_FALSE(ns.empty()) << "the test ended before its moment\n" << r.output;
    if (c.made_in_tmp) {
      EXPECT_TRUE(made) << "no " << c.made_in_tmp << "* came\n" << r.output;
    }
    if (c.end == End::kItsOwn) {
      EXPECT_EQ(r.exit_code, 0) << r.output;
    } else {
      EXPECT_EQ(r.output.find("[  PASSED  ]"), std::string::npos) << "it ended first";
    }
    // What it started beside it has its grace to end what it guards.
    std::vector<std::string> running = running_in(ns);
    for (int i = 0; i < 300 && !running.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      running = running_in(ns);
    }
    EXPECT_TRUE(running.empty()) << "runs on: " << testing::PrintToString(running);
    // The kept folders' mount points, once empty.
    for (const std::string& path : kept) {
      for (fs::path at = tmp + path.substr(4); at != tmp; at = at.parent_path()) rmdir(at.c_str());
    }
    EXPECT_TRUE(left_in(tmp).empty()) << "left in /tmp: " << testing::PrintToString(left_in(tmp));
  }
}

}  // namespace
