// Starting the real Velmora on a game folder: exit codes, the files it leaves, the questions
// it asks, the switches, the save folder and the version tokens.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "shared/word_scrambler.h"
#include "support/game_folder.h"
#include "support/placed_file.h"

namespace fs = std::filesystem;
using testsupport::GameFolder;
using testsupport::GameFolderOptions;
using testsupport::system_dat_with_stamp;

namespace {

bool has(const std::string& output, const std::string& text) {
  return output.find(text) != std::string::npos;
}

const char kWindowQuestion[] = "フルスクリーンでゲームを開始する。";
const char kScriptQuestion[] = "スクリプトファイルが更新されています。";
const char kCheckCaption[] = "検証結果";

TEST(Startup, RunsAndLeavesItsDisplaySettings) {
  for (bool packed : {true, false}) {
    SCOPED_TRACE(packed ? "script in an archive" : "script loose");
    GameFolderOptions o;
    o.packed = packed;
    GameFolder game(o);
    const auto r = game.run();
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const std::string config = testsupport::read_file(game.save() + "/config.dat");
    ASSERT_EQ(config.size(), 36u) << r.output;
    EXPECT_EQ(config[16] & 8, 8);  // saved with the Direct3D bit although /DIB ran
    EXPECT_TRUE(has(r.output, "save_folder=" + game.save())) << r.output;
  }
}

// A script that keeps a system-memory cell, marks a name outside File.dat as seen and ends.
std::string script_that_leaves_marks() {
  std::string s = ".stamp 0x5151\n";
  for (int i = 0; i < 80; ++i) s += ".text \"t" + std::to_string(i) + "\"\n";      // T = 81 / 8 + 1
  for (int i = 0; i < 80; ++i) s += ".file \"F" + std::to_string(i) + ".PNG\"\n";  // F = 80 / 4 + 1
  s += "  mov r1, 0x8000000\n"
       "  add r1, r1\n"  // string slot 0
       "  call strcpy(r1, text\"EXTRA.PNG\", -1)\n"
       "  call entry_access(r1)\n"
       "  mov s[r0], 99\n"
       "  end\n";
  return s;
}

TEST(Startup, GameEndsWithItsFilesWritten) {
  GameFolderOptions o;
  o.script = script_that_leaves_marks();
  GameFolder game(o);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first start" : "second start");
    const auto r = game.run();
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_FALSE(has(r.output, kScriptQuestion)) << r.output;
    // The first start finds no system.dat and says so in the error log before making one.
    EXPECT_EQ(has(r.output, "システムファイルの読み込みに失敗。[file open error]"), run == 0)
        << r.output;
    // The line after it says that nothing is wrong.
    EXPECT_EQ(has(r.output, "system.dat is not there yet: this is the game's first start"),
              run == 0)
        << r.output;

    const std::string sys = testsupport::read_file(game.save() + "/system.dat");
    ASSERT_EQ(sys.size(), 7874u + 11 + 21) << r.output;
    auto u32 = [&](size_t at) {
      return static_cast<uint8_t>(sys[at]) | static_cast<uint8_t>(sys[at + 1]) << 8 |
             static_cast<uint8_t>(sys[at + 2]) << 16 |
             static_cast<uint32_t>(static_cast<uint8_t>(sys[at + 3])) << 24;
    };
    EXPECT_EQ(sys[0], 27);
    EXPECT_EQ(sys[1], 0);
    EXPECT_EQ(u32(2), 0x5151u);           // the script's stamp
    EXPECT_EQ(u32(2 + 24), 0xFFFFFFFFu);  // no save yet
    EXPECT_EQ(u32(3770), 99u);            // system memory cell 0
    EXPECT_EQ(u32(7866), 11u);
    EXPECT_EQ(u32(7866 + 4 + 11), 21u);

    std::string access = testsupport::read_file(game.save() + "/access.dat");
    ASSERT_EQ(access.size(), 33u);  // the name is not added twice on the second start
    unscramble_words(reinterpret_cast<uint8_t*>(access.data()), access.size());
    EXPECT_EQ(access.substr(0, 10), std::string("EXTRA.PNG\0", 10));
    EXPECT_EQ(access[32], 3);  // entered and new

    EXPECT_EQ(testsupport::read_file(game.save() + "/config.dat").size(), 36u);
    for (const auto& e : fs::directory_iterator(game.save())) {
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
  }
}

TEST(Startup, FoldersNamedBeyondShiftJis) {
  // The game folder (with its save folder, the XDG folders and the lock beside it) lies in a
  // folder whose name Shift-JIS cannot write: Latin-1, and an emoji.
  for (const char* folder : {"jos\xC3\xA9", "\xF0\x9F\x8E\xAE games"}) {
    SCOPED_TRACE(folder);
    GameFolderOptions o;
    o.folder = folder;
    o.script = script_that_leaves_marks();
    GameFolder game(o);
    for (int run = 0; run < 2; ++run) {
      const auto r = game.run();
      ASSERT_EQ(r.exit_code, 0) << r.output;
      EXPECT_TRUE(has(r.output, "save_folder=" + game.save() + " ")) << r.output;
      EXPECT_FALSE(has(r.output, kScriptQuestion)) << r.output;  // system.dat was read back
      const std::string sys = testsupport::read_file(game.save() + "/system.dat");
      ASSERT_EQ(sys.size(), 7874u + 11 + 21) << r.output;
      EXPECT_EQ(static_cast<uint8_t>(sys[3770]), 99);  // system memory cell 0
      EXPECT_EQ(testsupport::read_file(game.save() + "/config.dat").size(), 36u);
      EXPECT_EQ(testsupport::read_file(game.save() + "/access.dat").size(), 33u);
    }
  }
}

TEST(Startup, SecondInstanceEndsWithExitCodeOne) {
  GameFolder game;
  // Hold the lock as a running first copy does.
  const std::string lock = game / (game.product() + ".lock");
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  auto r = game.run();
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_FALSE(has(r.output, "startup:")) << r.output;  // it stopped before the window
  close(fd);
  r = game.run();
  EXPECT_EQ(r.exit_code, 0) << r.output;
}

// The files of a folder, each with its size and a hash of its bytes; empty when there is no
// such folder.
std::map<std::string, std::string> folder_files(const std::string& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) {
      files[entry.path().string()] = "folder";
      continue;
    }
    const std::string bytes = testsupport::read_file(entry.path().string());
    files[entry.path().string()] = std::to_string(bytes.size()) + " bytes, hash " +
                                   std::to_string(std::hash<std::string>{}(bytes));
  }
  return files;
}

// An X display that no server has taken, taken by this test: its lock names the test program,
// so that no X server (another test program's) takes it meanwhile; null when none of a hundred
// could be.
std::unique_ptr<testsupport::PlacedFile> display_without_server(std::string* display) {
  std::string pid = std::to_string(getpid());
  pid = std::string(pid.size() < 10 ? 10 - pid.size() : 0, ' ') + pid + "\n";
  int number = 0;
  auto lock =
      testsupport::place_display_lock(4000, testsupport::PlacedFile::Kind::kRegular, pid, &number);
  *display = ":" + std::to_string(number);
  return lock;
}

// Started with no display to show on and no video driver named (over ssh, from a console, or
// as its X server ended), the game ends at once with a line that says so and what to do, and
// leaves the player's files as they were; a first start makes no save folder. Left to choose,
// SDL would run it unseen on a driver that draws nowhere.
TEST(Startup, WithoutADisplayTheGameEndsAndTouchesNothing) {
  std::string silent;
  const auto taken = display_without_server(&silent);
  ASSERT_TRUE(taken) << "no display could be taken";
  struct Case {
    std::string what, display, why;
  };
  const Case cases[] = {
      {"no display named", "", "(neither DISPLAY nor WAYLAND_DISPLAY is set)"},
      {"a display that does not answer", silent, "(no display answers at DISPLAY=" + silent + ")"},
  };
  for (const Case& c : cases) {
    for (const bool gl : {false, true}) {
      for (const bool played_before : {false, true}) {
        SCOPED_TRACE(c.what + (gl ? ", GL renderer" : ", software renderer") +
                     (played_before ? ", played before" : ", first start"));
        GameFolder game;
        if (played_before) {
          ASSERT_EQ(game.run().exit_code, 0);
        }
        const auto before = folder_files(game.save());
        const auto r = game.run(
            gl ? std::vector<std::string>{"/DX"} : std::vector<std::string>{},
            {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", c.display}, {"WAYLAND_DISPLAY", ""}}, 60);
        EXPECT_EQ(r.exit_code, 1) << r.output;
        EXPECT_TRUE(has(r.output, "No display to show the game on " + c.why)) << r.output;
        EXPECT_TRUE(has(r.output, "SDL_VIDEODRIVER=dummy to run the game without one")) << r.output;
        EXPECT_FALSE(has(r.output, "startup:")) << r.output;
        EXPECT_EQ(fs::exists(game.save()), played_before);
        EXPECT_EQ(folder_files(game.save()), before);
      }
    }
  }
}

TEST(Startup, MissingPlatformLibraryEndsWithExitCodeOne) {
  GameFolder game;
  fs::remove(game / "dll/libOrv.so");
  const auto r = game.run();
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_TRUE(has(r.output, "DLL NOT FOUND")) << r.output;
}

TEST(Startup, FirstRunWindowModeQuestion) {
  struct Case {
    const char* what;
    const char* comments;
    const char* answers;  // nullptr: no answer (no display)
    bool has_system_dat;
    bool asked;
    int full_screen;
    const char* desktop = nullptr;  // the desktop size the display reports
  };
  const Case cases[] = {
      {"answered yes", " VGA", "6", false, true, 1},
      {"answered no", " VGA", "7", false, true, 0},
      {"no answer", " VGA", nullptr, false, true, 0},
      {"played before", " VGA", "6", true, false, 0},
      {"does not fit the desktop", "", "7", false, false, 1},
      {"locked", " VGA -DISWND", "7", false, false, 1},
      // The desktop is read from the display before the window exists.
      {"fits a wide desktop", "", "7", false, true, 0, "1920x1080"},
      {"fills a desktop of its size", "", "7", false, false, 1, "1280x720"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolderOptions o;
    o.comments = c.comments;
    o.script = ".stamp 5\n  end\n";
    GameFolder game(o);
    if (c.has_system_dat)
      testsupport::write_file(game.save() + "/system.dat", system_dat_with_stamp(5));
    std::map<std::string, std::string> env;
    if (c.answers) env["VELMORA_MSGBOX_ANSWERS"] = c.answers;
    if (c.desktop) env["VELMORA_DESKTOP_SIZE"] = c.desktop;
    const auto r = game.run({}, env);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(has(r.output, kWindowQuestion), c.asked) << r.output;
    EXPECT_TRUE(has(r.output, "full_screen=" + std::to_string(c.full_screen))) << r.output;
  }
}

TEST(Startup, ChangedScriptQuestion) {
  struct Case {
    const char* what;
    const char* comments;
    const char* answers;
    bool packed_script;  // false: no Script.src at all
    bool asked;
    bool wiped;
    int exit_code;  // a start without its script fails
  };
  const Case cases[] = {
      {"yes wipes", "", "6", true, true, true, 0},
      {"no keeps", "", "7", true, true, false, 0},
      {"no answer keeps", "", nullptr, true, true, false, 0},
      {"locked wipes without asking", " -DISWND", nullptr, true, false, true, 0},
      {"no script, nothing changed", "", "6", false, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolderOptions o;
    o.comments = c.comments;
    o.script = ".stamp 2\n  end\n";
    GameFolder game(o);
    if (!c.packed_script) fs::remove(game / "scene.pac");
    testsupport::write_file(game.save() + "/system.dat", system_dat_with_stamp(1));
    testsupport::write_file(game.save() + "/save001.dat", "slot");
    testsupport::write_file(game.save() + "/notes.txt", "keep");
    std::map<std::string, std::string> env;
    if (c.answers) env["VELMORA_MSGBOX_ANSWERS"] = c.answers;
    const auto r = game.run({}, env);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
    EXPECT_EQ(has(r.output, kScriptQuestion), c.asked) << r.output;
    EXPECT_EQ(fs::exists(game.save() + "/save001.dat"), !c.wiped) << r.output;
    EXPECT_TRUE(fs::exists(game.save() + "/notes.txt"));
    // A wipe deletes nothing: the earlier script's files wait in a folder of their own.
    const std::string kept = game.save() + "/old_saves_1";
    EXPECT_EQ(fs::exists(kept), c.wiped) << r.output;
    if (!c.wiped) continue;
    EXPECT_EQ(testsupport::read_file(kept + "/save001.dat"), "slot");
    EXPECT_EQ(testsupport::read_file(kept + "/system.dat"), system_dat_with_stamp(1));
    EXPECT_TRUE(has(r.output, "were moved to")) << r.output;
    EXPECT_TRUE(has(r.output, "old_saves_1")) << r.output;
    // The new system.dat is made because the saves were moved, not because this is a first
    // start.
    EXPECT_TRUE(has(r.output,
                    "system.dat is made because the earlier script's saves (system.dat "
                    "among them) were moved to " +
                        kept))
        << r.output;
    EXPECT_FALSE(has(r.output, "this is the game's first start")) << r.output;
  }
}

// A run stopped in the middle of a move_file that swapped by renames leaves its record, one save
// parked in save_tmp.dat and its slot empty: the next start finishes the swap before anything
// else. A parked file that no record explains is kept under a free name.
TEST(Startup, FinishesASaveSwapThatAStoppedRunLeftHalfDone) {
  GameFolder game;
  testsupport::write_file(game.save() + "/save001.dat", "one");
  testsupport::write_file(game.save() + "/save_tmp.dat", "two");
  testsupport::write_file(game.save() + "/save_swap.dat",
                          std::string("VSWP\x01\0\0\0\x02\0\0\0", 12));
  auto r = game.run();
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(testsupport::read_file(game.save() + "/save001.dat"), "two");
  EXPECT_EQ(testsupport::read_file(game.save() + "/save002.dat"), "one");
  EXPECT_FALSE(fs::exists(game.save() + "/save_tmp.dat"));
  EXPECT_FALSE(fs::exists(game.save() + "/save_swap.dat"));
  EXPECT_TRUE(has(r.output, "left half done is finished")) << r.output;

  testsupport::write_file(game.save() + "/save_tmp.dat", "unexplained");
  r = game.run();
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(testsupport::read_file(game.save() + "/save_tmp.dat.kept"), "unexplained");
  EXPECT_FALSE(fs::exists(game.save() + "/save_tmp.dat"));
  EXPECT_TRUE(has(r.output, "save_tmp.dat.kept")) << r.output;
}

TEST(Startup, SwitchesFromTheArguments) {
  struct Case {
    std::vector<std::string> args;  // after the /DIB that every run has
    const char* expect;
  };
  const Case cases[] = {
      {{}, "gpu=0 run_inactive=1 wait_mode=2 movie_skip=0 "},
      {{"/DX"}, "gpu=1 "},
      {{"/NA"}, "run_inactive=0 "},
      {{"/VS"}, "wait_mode=0 "},
      {{"/MOVIESKIP"}, "movie_skip=1 "},
      {{"/dx"}, "gpu=0 "},
      {{"/NA/DX/VS", "/MOVIESKIP"}, "gpu=1 run_inactive=0 wait_mode=0 movie_skip=1 "},
  };
  GameFolder game;
  for (const Case& c : cases) {
    const std::string label = c.args.empty() ? "(none)" : c.args[0];
    const auto r = game.run(c.args);
    EXPECT_EQ(r.exit_code, 0) << label << r.output;
    EXPECT_TRUE(has(r.output, c.expect)) << label << "\n" << r.output;
  }
}

TEST(Startup, SaveFolderChoice) {
  {
    SCOPED_TRACE("installer's ini");
    GameFolder game;
    const std::string target = game / "installed/saves";
    testsupport::write_file(game / "xdg-config/Test Works/Velmora.ini",
                            "[INSTALL]\r\nSaveFold=" + target + "\r\n");
    const auto r = game.run();
    EXPECT_TRUE(has(r.output, "save_folder=" + target)) << r.output;
    EXPECT_TRUE(fs::is_regular_file(target + "/config.dat")) << r.output;
  }
  {
    SCOPED_TRACE("installer's ini ignored by -DL");
    GameFolderOptions o;
    o.comments = " -DL";
    GameFolder game(o);
    testsupport::write_file(game / "xdg-config/Test Works/Velmora.ini",
                            "[INSTALL]\nSaveFold=" + (game / "installed") + "\n");
    const auto r = game.run();
    EXPECT_TRUE(has(r.output, "save_folder=" + game.save() + " ")) << r.output;
  }
  {
    SCOPED_TRACE("folder that cannot be made");
    GameFolder game;
    testsupport::write_file(game / "blocker", "x");
    testsupport::write_file(game / "xdg-config/Test Works/Velmora.ini",
                            "[INSTALL]\nSaveFold=" + (game / "blocker/saves") + "\n");
    const auto r = game.run();
    EXPECT_EQ(r.exit_code, 1) << r.output;
  }
  // A read-only program folder puts the saves in the player's data folder, here one in a home
  // whose name Shift-JIS cannot write.
  for (const char* home : {"home", "jos\xC3\xA9 \xF0\x9F\x8E\xAE"}) {
    SCOPED_TRACE(std::string("read-only program folder, data folder in ") + home);
    GameFolderOptions o;
    o.company = "Co/Brand";
    o.script = script_that_leaves_marks();
    GameFolder game(o);
    testsupport::TempDir outside;
    const std::string data = outside / (std::string(home) + "/.local/share");
    fs::create_directories(data);
    bool skipped = false;
    const auto r = game.run_read_only(&skipped, {{"XDG_DATA_HOME", data}});
    if (skipped) GTEST_SKIP() << "no way to make the folder read-only for root here";
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const std::string docs = data + "/Co/Brand/" + game.product() + "/save";
    EXPECT_TRUE(has(r.output, "save_folder=" + docs)) << r.output;
    EXPECT_TRUE(has(r.output, "セーブフォルダを")) << r.output;
    EXPECT_TRUE(fs::is_regular_file(docs + "/config.dat")) << r.output;
    EXPECT_EQ(testsupport::read_file(docs + "/system.dat").size(), 7874u + 11 + 21) << r.output;
    EXPECT_FALSE(fs::exists(game.save())) << r.output;
  }
}

TEST(Startup, VersionTokensAndNames) {
  struct Case {
    const char* comments;
    const char* system_ini;
    const char* expect;
  };
  const Case cases[] = {
      {"", "", "screen=1280x720 "},
      {" VGA", "", "screen=640x480 "},
      {" SVGA FHD", "", "screen=800x600 "},
      {" W600P", "", "screen=960x600 "},
      {" FHD", "", "screen=1920x1080 "},
      {" -DL", "", "run_mode=1 "},
      {"-DISWND", "", "run_mode=3 "},
      {" -RUBY -GRPOS", "", "ruby=0 grid=0 "},
      {"", "[initialize]\nPRODUCT_NAME= Renamed \nCOMPANY_NAME=NewCo/NewBrand\n",
       "product=Renamed company=NewCo brand=NewBrand "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comments);
    GameFolderOptions o;
    o.comments = c.comments;
    o.system_ini = c.system_ini;
    GameFolder game(o);
    const auto r = game.run();
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(has(r.output, c.expect)) << r.output;
  }
}

}  // namespace

namespace {

// Started from another folder, the game still works in its own: a relative name of a file
// command names a file of the program folder.
TEST(Startup, RelativeFileNamesNameFilesOfTheProgramFolder) {
  GameFolderOptions o;
  o.script = "  call text_file_save(text\"marks.txt\", text\"here\")\n  end\n";
  GameFolder game(o);
  testsupport::TempDir elsewhere;
  const auto r = testsupport::run_program(game / "Velmora", {"/DIB"}, elsewhere.path(),
                                          {{"SDL_VIDEODRIVER", "dummy"},
                                           {"SDL_AUDIODRIVER", "dummy"},
                                           {"XDG_DATA_HOME", elsewhere / "xdg"},
                                           {"XDG_CONFIG_HOME", elsewhere / "xdg"},
                                           {"XDG_RUNTIME_DIR", elsewhere.path()}});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(testsupport::read_file(game / "marks.txt"), "here");
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "marks.txt"));
}

}  // namespace

namespace {

// One fault, one report: a game without archive.dat shows its box once, and one line says which
// file is missing, by its real path.
TEST(Startup, MissingArchiveListIsReportedOnceByItsPath) {
  GameFolderOptions o;
  o.with_archive_dat = false;
  o.packed = false;
  GameFolder game(o);
  const auto r = game.run();
  size_t boxes = 0;
  for (size_t at = r.output.find("ArchiveData Fail"); at != std::string::npos;
       at = r.output.find("ArchiveData Fail", at + 1)) {
    ++boxes;
  }
  EXPECT_EQ(boxes, 1u) << r.output;
  EXPECT_NE(r.output.find(game.path() + "/data/archive.dat: not found"), std::string::npos)
      << r.output;
}

// A zenity that writes its arguments to `asked` (each call's followed by a line "--") and the
// signals it was started ignoring to `ignored` (one mask a call), and answers with the next line
// of `answers`: a button's label, an empty line for a box closed without a button, "fail" for a
// zenity that fails, or "signal" for one that a signal ends.
void write_stand_in_zenity(const std::string& dir, const std::string& answers) {
  fs::create_directories(dir);
  testsupport::write_file(dir + "/answers", answers);
  const std::string script = dir + "/zenity";
  testsupport::write_file(script,
                          "#!/bin/sh\n"
                          "dir=$(dirname \"$0\")\n"
                          "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status >> \"$dir/ignored\"\n"
                          "printf '%s\\n' \"$@\" >> \"$dir/asked\"\n"
                          "echo -- >> \"$dir/asked\"\n"
                          "n=$(grep -c '^--$' \"$dir/asked\")\n"
                          "answer=$(sed -n \"${n}p\" \"$dir/answers\")\n"
                          "[ \"$answer\" = fail ] && exit 129\n"
                          "[ \"$answer\" = signal ] && kill -TERM $$\n"
                          "printf '%s\\n' \"$answer\"\n");
  fs::permissions(script, fs::perms::owner_all);
}

// A 640 x 480 game on a larger screen: the first start asks about full screen. The game may not
// fork itself (fakes/no_fork): it runs threads, and a box drawn in the child of a fork can wait
// forever for a lock another thread held at the fork.
testsupport::RunResult run_with_zenity(const GameFolder& game, const std::string& zenity_dir) {
  const char* path = std::getenv("PATH");
  return game.run_on_x_server("1280x1024x24",
                              {{"PATH", zenity_dir + ":" + (path ? path : "/usr/bin:/bin")},
                               {"LD_PRELOAD", std::string(VELMORA_FAKES_DIR) + "/libno_fork.so"}},
                              120);
}

// The questions on a real X server (Xvfb) with a stand-in zenity on PATH, the way a desktop
// after the setup script shows them: each reaches zenity with its text and title, the answer
// read back is the one taken, and a box closed without a button goes on as if it had not been
// asked.
TEST(Startup, QuestionsReachZenityOnAnXServer) {
  if (!testsupport::x_server_available()) GTEST_SKIP() << "no Xvfb";
  struct Case {
    const char* what;
    const char* answers;   // the stand-in zenity's answers, one a line
    bool played_before;    // a system.dat of an earlier script: the changed-script question
    const char* question;  // the first question zenity must have been asked (UTF-8)
    const char* title;     // its title; nullptr: the game's product name
    int full_screen;       // -1: the game ends before the start-up decision is traced
    bool saves_kept;
    const char* result;  // what the script's own yes/no box returned; nullptr: not asked
  };
  // The script's own box is the last question; the window-mode or changed-script one comes
  // first. An answers line left empty (or missing) closes the box without a button.
  const Case cases[] = {
      {"first start, full screen chosen", "Yes\nYes\n", false, kWindowQuestion, nullptr, 1, true,
       "6"},
      {"first start, window chosen", "No\nNo\n", false, kWindowQuestion, nullptr, 0, true, "7"},
      // Asked once the game's window exists: the box still goes through zenity.
      {"changed script, saves kept", "No\n", true, kScriptQuestion, kCheckCaption, -1, true,
       nullptr},
      {"changed script, saves moved", "Yes\nYes\n", true, kScriptQuestion, kCheckCaption, 0, false,
       "6"},
      // Yes is the script's box's default: turned away, it answers no all the same.
      {"a box turned away answers no", "No\n\n", false, kWindowQuestion, nullptr, 0, true, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolderOptions o;
    o.comments = " VGA";
    o.script =
        ".stamp 5\n"
        "  call message_box(text\"Go on?\", text\"Check\", 4) -> r1\n"
        "  call write_private_profile_int(text\"box\", text\"result\", r1, file\"box.ini\")\n"
        "  end\n";
    GameFolder game(o);
    if (c.played_before) {
      testsupport::write_file(game.save() + "/system.dat", system_dat_with_stamp(1));
      testsupport::write_file(game.save() + "/save001.dat", "slot");
    }
    const std::string zenity_dir = game / "zenity-bin";
    write_stand_in_zenity(zenity_dir, c.answers);

    const auto r = run_with_zenity(game, zenity_dir);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const std::string asked = testsupport::read_file(zenity_dir + "/asked");
    EXPECT_TRUE(has(asked, "--question\n")) << asked;
    EXPECT_TRUE(has(asked, c.question)) << asked;
    const std::string title = c.title ? c.title : game.product();
    EXPECT_TRUE(has(asked, "--title\n" + title + "\n")) << asked;
    // The buttons in their order, Return on the default: the window question's is No, zenity's
    // OK button, which it focuses; the others' is Yes, the first of its extra buttons.
    const std::string first = asked.substr(0, asked.find("\n--\n") + 1);
    EXPECT_TRUE(has(first, c.question == kWindowQuestion
                               ? "--cancel-label\nYes\n--ok-label\nNo\n"
                               : "--switch\n--extra-button\nYes\n--extra-button\nNo\n"))
        << first;
    EXPECT_FALSE(has(r.output, "no message box could be shown")) << r.output;
    EXPECT_FALSE(has(r.output, "the game forked itself")) << r.output;
    // The game ignores SIGPIPE; the helper it starts must not (a pipeline in it would not end).
    std::istringstream masks(testsupport::read_file(zenity_dir + "/ignored"));
    int started = 0;
    for (std::string mask; masks >> mask; ++started) {
      EXPECT_EQ(std::stoull(mask, nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u) << mask;
    }
    EXPECT_GT(started, 0);
    if (c.full_screen >= 0) {
      EXPECT_TRUE(has(r.output, "full_screen=" + std::to_string(c.full_screen))) << r.output;
    }
    EXPECT_EQ(fs::exists(game.save() + "/save001.dat"), c.played_before && c.saves_kept);
    const std::string ini = game.save() + "/BOX.INI";
    if (c.result) {
      EXPECT_TRUE(has(asked, "--text\nGo on?\n")) << asked;
      EXPECT_TRUE(has(testsupport::read_file(ini), std::string("result=") + c.result))
          << testsupport::read_file(ini) << r.output;
    } else {
      EXPECT_FALSE(fs::exists(ini));
    }
  }
}

// Without a box the question and the answer taken are on stderr: no display at all, or an X
// server where zenity goes without an answer (it failed, or a signal ended it).
TEST(Startup, AnswerTakenWithoutABoxIsOnStderr) {
  GameFolderOptions o;
  o.comments = " VGA";
  o.script = ".stamp 5\n  end\n";
  {
    SCOPED_TRACE("no display");
    GameFolder game(o);
    const auto r = game.run();
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(has(r.output, kWindowQuestion)) << r.output;
    EXPECT_TRUE(has(r.output, "no message box could be shown (no display); the answer taken is No"))
        << r.output;
  }
  if (!testsupport::x_server_available()) return;
  // A zenity that goes without an answer is a question turned away, not one to ask again (SDL's
  // own box would ask it a second time, and wait for a click where core X fonts are installed).
  for (const char* how : {"fail", "signal"}) {
    SCOPED_TRACE(std::string("zenity ends without an answer: ") + how);
    GameFolder game(o);
    const std::string zenity_dir = game / "zenity-bin";
    write_stand_in_zenity(zenity_dir, std::string(how) + "\n" + how + "\n");
    const auto r = run_with_zenity(game, zenity_dir);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(has(r.output, kWindowQuestion)) << r.output;
    EXPECT_TRUE(has(r.output, "the message box went without an answer")) << r.output;
    EXPECT_TRUE(has(r.output, "the answer taken is No")) << r.output;
    EXPECT_TRUE(has(r.output, "full_screen=0")) << r.output;
    std::istringstream asked(testsupport::read_file(zenity_dir + "/asked"));
    int calls = 0;
    for (std::string line; std::getline(asked, line);) calls += line == "--";
    EXPECT_EQ(calls, 1) << r.output;
  }
}

}  // namespace
