// The real Velmora opening a file of its folder with the script's app_exec: the desktop's opener
// (a stand-in xdg-open first on PATH) is started with the file, and with SIGPIPE at its default
// although the game itself ignores it. An ignored signal stays ignored across exec, and in a
// program that inherits it a pipeline whose reader has gone (`yes | head -1`) never ends.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/game_folder.h"

namespace fs = std::filesystem;
using testsupport::GameFolder;
using testsupport::GameFolderOptions;

namespace {

// An xdg-open that notes its target and its own and its starter's signal lines (/proc status)
// in its folder, and then leaves opened.txt beside the target, which the script waits for: the
// game is still there when its status is read.
void write_stand_in_opener(const std::string& dir) {
  fs::create_directories(dir);
  const std::string script = dir + "/xdg-open";
  testsupport::write_file(script,
                          "#!/bin/sh\n"
                          "dir=$(dirname \"$0\")\n"
                          "grep '^SigIgn:' /proc/$$/status > \"$dir/own\"\n"
                          "grep '^SigIgn:' /proc/$PPID/status > \"$dir/starter\"\n"
                          "printf '%s\\n' \"$1\" > \"$dir/target\"\n"
                          ": > \"$(dirname \"$1\")/opened.txt\"\n");
  fs::permissions(script, fs::perms::owner_all);
}

// The ignored signals of a "SigIgn:\t<hex mask>" line (bit n-1 for signal n).
uint64_t ignored_mask(const std::string& line) {
  const size_t colon = line.find(':');
  EXPECT_NE(colon, std::string::npos) << line;
  return colon == std::string::npos ? 0 : std::stoull(line.substr(colon + 1), nullptr, 16);
}

TEST(AppExec, OpenerStartsWithBrokenPipeAtItsDefault) {
  GameFolderOptions o;
  // Waits up to ten seconds for the opener to have run.
  o.script =
      "  call app_exec(file\"readme.txt\")\n"
      "  mov r2, 500\n"
      "wait:\n"
      "  call file_exist(text\"opened.txt\") -> r1\n"
      "  jz go_on, r2\n"
      "  sub r2, 1\n"
      "  call sleep(20)\n"
      "  jz wait, r1\n"
      "go_on:\n"
      "  end\n";
  GameFolder game(o);
  testsupport::write_file(game / "readme.txt", "read me\n");
  const std::string bin = game / "opener-bin";
  write_stand_in_opener(bin);

  const char* path = std::getenv("PATH");
  // A display named, so that the game has a desktop to open on; the dummy video driver never
  // connects to it. With a desktop named, SDL's D-Bus library keeps a block to the end, which
  // the leak checker would report as the game's.
  const auto r = game.run({},
                          {{"PATH", bin + ":" + (path ? path : "/usr/bin:/bin")},
                           {"DISPLAY", ":99"},
                           {"ASAN_OPTIONS", "detect_leaks=0"}},
                          30);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  ASSERT_TRUE(fs::exists(bin + "/target")) << "the opener was not started\n" << r.output;
  EXPECT_EQ(testsupport::read_file(bin + "/target"), game / "readme.txt\n");

  const uint64_t pipe_bit = uint64_t{1} << (SIGPIPE - 1);
  const std::string starter = testsupport::read_file(bin + "/starter");
  ASSERT_NE(ignored_mask(starter) & pipe_bit, 0u)
      << "the game does not ignore SIGPIPE, so this proves nothing: " << starter;
  const std::string own = testsupport::read_file(bin + "/own");
  EXPECT_EQ(ignored_mask(own) & pipe_bit, 0u) << own;
}

}  // namespace
