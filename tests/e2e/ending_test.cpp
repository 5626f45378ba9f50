// Ending the real Velmora: a signal while its script never yields or sleeps, the script's own
// end asked for from the game thread and from the work thread, an exit label that would never
// end, a script that runs out of its code, the display going away. A signal ends the game with
// exit code 0 within a second on an idle machine and leaves the player's files written.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "engine/formats/system_files.h"
#include "support/game_folder.h"
#include "support/x_server.h"

namespace fs = std::filesystem;
using testsupport::GameFolder;
using testsupport::GameFolderOptions;
using testsupport::RunControl;

namespace {

// The bounds checked are far looser than an idle machine needs, so that a machine running two
// suites at once passes them too: there the sanitizer build took 6.5 s from the display's loss
// to its end (the three files are flushed to disk on the way out) and 23 s to its first frame
// under X. A game that does not end at all fails them either way.
constexpr int kEndBoundMs = 20000;  // from the signal (or the loss) to the end
constexpr int kRunBoundS = 120;     // a whole run

// A cell of the persistent script memory, and a loop that never gives the frame back: plain
// operations only, or a command in every round.
const char kMarkCell[] = ".stamp 0x77\n  mov s[r0], 42\n";
const char kPlainLoop[] = "spin:\n  add r2, 1\n  jmp spin\n";
const char kCommandLoop[] = "spin:\n  call strlen(text\"x\") -> r3\n  jmp spin\n";

void expect_files_written(const GameFolder& game, const std::string& output) {
  const std::string sys = testsupport::read_file(game.save() + "/system.dat");
  ASSERT_GT(sys.size(), 3774u) << output;
  EXPECT_EQ(static_cast<uint8_t>(sys[3770]), 42) << output;  // persistent cell 0 kept
  EXPECT_TRUE(fs::exists(game.save() + "/access.dat")) << output;
  EXPECT_TRUE(fs::exists(game.save() + "/config.dat")) << output;
}

// A word that is no instruction: logged on stderr and stepped over, the sign that the script
// has come this far.
const char kMarker[] = "  .word 0x0002BEEF\n";
const char kMarkerSeen[] = "0x0002BEEF";

// Runs the game and ends it with SIGTERM a moment after the script has passed the marker (or
// the output has shown another text).
testsupport::RunResult run_until_signal(const GameFolder& game,
                                        std::map<std::string, std::string> env = {},
                                        const char* seen = kMarkerSeen) {
  RunControl control;
  control.signal = SIGTERM;
  control.after_output = seen;
  control.after_ms = 300;
  return game.run({}, env, kRunBoundS, control);
}

TEST(Ending, SignalEndsALoopingScriptWithItsFilesWritten) {
  struct Case {
    const char* what;
    int signal;
    const char* loop;
  };
  const Case cases[] = {
      {"SIGTERM, plain loop", SIGTERM, kPlainLoop},
      {"SIGINT, plain loop", SIGINT, kPlainLoop},
      {"SIGTERM, loop with a command", SIGTERM, kCommandLoop},
      {"SIGHUP, plain loop", SIGHUP, kPlainLoop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolderOptions o;
    o.script = std::string(kMarkCell) + kMarker + c.loop;
    GameFolder game(o);
    RunControl control;
    control.signal = c.signal;
    control.after_output = kMarkerSeen;
    control.after_ms = 300;
    const auto r = game.run({}, {}, kRunBoundS, control);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_GE(r.ms_after_signal, 0) << r.output;
    EXPECT_LT(r.ms_after_signal, kEndBoundMs) << r.output;
    expect_files_written(game, r.output);
  }
}

// A script that asks for the end from the work thread while the game thread is idle, and one
// that hands itself to the work thread and loops there until a signal ends the program.
TEST(Ending, WorkThreadScriptEnds) {
  {
    SCOPED_TRACE("end on the work thread");
    GameFolderOptions o;
    o.script = std::string(kMarkCell) + "  call work_thread_start\n  end\n";
    GameFolder game(o);
    const auto r = game.run({}, {}, kRunBoundS);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    expect_files_written(game, r.output);
  }
  {
    SCOPED_TRACE("signal while the work thread loops");
    GameFolderOptions o;
    o.script = std::string(kMarkCell) + "  call work_thread_start\n" + kMarker + kPlainLoop;
    GameFolder game(o);
    const auto r = run_until_signal(game);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_GE(r.ms_after_signal, 0) << r.output;
    EXPECT_LT(r.ms_after_signal, kEndBoundMs) << r.output;
    expect_files_written(game, r.output);
  }
}

// A ten-minute sleep, on the game thread or on the work thread, ends with the game.
TEST(Ending, SignalEndsASleep) {
  struct Case {
    const char* what;
    const char* before;
  };
  const Case cases[] = {{"game thread", ""}, {"work thread", "  call work_thread_start\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolderOptions o;
    o.script = std::string(kMarkCell) + c.before + kMarker + "  call sleep(600000)\n  end\n";
    GameFolder game(o);
    const auto r = run_until_signal(game);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_GE(r.ms_after_signal, 0) << r.output;
    EXPECT_LT(r.ms_after_signal, kEndBoundMs) << r.output;
    expect_files_written(game, r.output);
  }
}

// The exit label runs once the game is ending; one that loops or sleeps is stopped at once by
// a new request to end from outside, and the end goes on with the files written.
TEST(Ending, SignalStopsTheExitLabel) {
  struct Case {
    const char* what;
    const char* label;
  };
  const Case cases[] = {{"looping", "  add r2, 1\n  jmp bye\n"},
                        {"sleeping", "  call sleep(600000)\n  ret\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolderOptions o;
    o.script =
        std::string(kMarkCell) + "  call set_last_process(@bye)\n  end\nbye:\n" + kMarker + c.label;
    GameFolder game(o);
    // On the fixed-step clock, which stands while no frame runs, the label's budget is never
    // spent: only the signal can stop it, however slowly a busy machine runs the test.
    const auto r = run_until_signal(game, {{"VELMORA_FIXED_STEP_MS", "16"}});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_GE(r.ms_after_signal, 0) << r.output;
    EXPECT_LT(r.ms_after_signal, kEndBoundMs) << r.output;
    EXPECT_EQ(r.output.find("exit label"), std::string::npos) << r.output;  // not its budget
    expect_files_written(game, r.output);
  }
}

// Without a signal, an exit label that never ends is stopped once its budget is spent, with one
// line naming it; the files are written all the same.
TEST(Ending, TheExitLabelHasATimeBudget) {
  GameFolderOptions o;
  o.script = std::string(kMarkCell) + "  call set_last_process(@bye)\n  end\nbye:\n" +
             "  call sleep(600000)\n  ret\n";
  GameFolder game(o);
  const auto r = game.run({}, {}, kRunBoundS);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("the exit label (label 1, code offset 0x00000024) still ran after "
                          "2000 ms and was stopped"),
            std::string::npos)
      << r.output;
  expect_files_written(game, r.output);
}

// A Script.src that passes the header check but whose script runs out of its code ends the
// game as a start that failed, naming the file and the position, with exit code 1; the
// player's files are written. A word that is no instruction is only stepped over.
TEST(Ending, AScriptThatLeavesItsCodeEndsTheGame) {
  struct Case {
    const char* what;
    const char* code;
    int exit_code;
    const char* position;
  };
  const Case cases[] = {
      {"a jump past the end", "  jmp far\n.label far 0x7FFFFFF0\n", 1, "byte 2147483644"},
      {"cut inside an instruction", "  .word 0x00010001 0x40000001\n", 1, "byte 24"},
      {"a word that is no instruction", "  .word 0x0002BEEF\n  end\n", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolderOptions o;
    o.script = std::string(kMarkCell) + c.code;
    GameFolder game(o);
    const auto r = game.run({}, {}, kRunBoundS);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
    const bool box = r.output.find("ゲームを開始できませんでした。") != std::string::npos;
    EXPECT_EQ(box, c.position != nullptr) << r.output;
    if (c.position) {
      EXPECT_NE(r.output.find(std::string("Script.src: the script left its code at ") + c.position),
                std::string::npos)
          << r.output;
    }
    expect_files_written(game, r.output);
  }
}

// A script that runs to the end of its code stops there and the game waits, with one line
// saying so; when words that are no instruction were stepped over on the way (a damaged file),
// the game ends as one whose script left its code, at the end of the code.
TEST(Ending, TheEndOfTheCodeIsSaid) {
  {
    SCOPED_TRACE("a script without its end");
    GameFolderOptions o;
    o.script = std::string(kMarkCell) + "  mov r1, 1\n";
    GameFolder game(o);
    const auto r = run_until_signal(game, {}, "the end of its code");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_GE(r.ms_after_signal, 0) << r.output;  // it waited for the signal
    EXPECT_NE(r.output.find("Script.src: the script ran to the end of its code (byte "),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("ゲームを開始できませんでした。"), std::string::npos) << r.output;
    expect_files_written(game, r.output);
  }
  {
    SCOPED_TRACE("a script of its header alone: its entry is the end of its code");
    GameFolderOptions o;
    o.script = ".stamp 0x77\n";
    GameFolder game(o);
    const auto r = run_until_signal(game, {}, "the end of its code");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_GE(r.ms_after_signal, 0) << r.output;
    const std::string line = "Script.src: the script ran to the end of its code (byte 12)";
    const size_t at = r.output.find(line);
    EXPECT_NE(at, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(line, at + 1), std::string::npos) << "said more than once\n"
                                                              << r.output;
    EXPECT_TRUE(fs::exists(game.save() + "/system.dat")) << r.output;
  }
  {
    SCOPED_TRACE("a thousand words that are no instruction");
    // A damaged tail: words outside group 1 (the core operations'), each logged and stepped over.
    std::string words;
    uint32_t x = 12345;
    for (int i = 0; i < 1000; ++i) {
      x = x * 1103515245u + 12345u;
      const uint32_t word = (x >> 16) == 1 ? x ^ 0x00100000u : x;
      char line[32];
      std::snprintf(line, sizeof line, "  .word 0x%08X\n", word);
      words += line;
    }
    GameFolderOptions o;
    o.script = std::string(kMarkCell) + words;
    GameFolder game(o);
    const auto r = game.run({}, {}, kRunBoundS);
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find("Script.src: damaged: the script ran to the end of its code (byte "),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("after stepping over 1000 words"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ゲームを開始できませんでした。"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Script.src: the script left its code at byte "), std::string::npos)
        << r.output;
    expect_files_written(game, r.output);
  }
}

}  // namespace

namespace {

// The voluntary context switches of a thread so far (each one a sleep the thread woke from).
long wakeups(int pid, int tid) {
  const std::string status = testsupport::read_file("/proc/" + std::to_string(pid) + "/task/" +
                                                    std::to_string(tid) + "/status");
  const std::string key = "voluntary_ctxt_switches:";
  const size_t at = status.find(key);
  return at == std::string::npos ? -1 : std::stol(status.substr(at + key.size()));
}

// An idle game (the script waits frame after frame) leaves the window thread asleep between the
// frames it shows: no waking every millisecond.
TEST(Ending, IdleWindowThreadSleeps) {
  GameFolderOptions o;
  o.script = "spin:\n  call wait_frame\n  jmp spin\n";
  GameFolder game(o);
  long per_second = -1;
  RunControl control;
  control.signal = SIGTERM;
  control.after_output = "startup:";
  control.after_ms = 1000;
  control.probe = [&](int pid) {
    const long before = wakeups(pid, pid);  // the main thread is the window thread
    usleep(2000 * 1000);
    const long after = wakeups(pid, pid);
    if (before >= 0 && after >= 0) per_second = (after - before) / 2;
  };
  const auto r = game.run({}, {}, kRunBoundS, control);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  ASSERT_GE(per_second, 0);
  // 60 frames a second reach the window; a thread that polled would wake about 1,000 times.
  EXPECT_LT(per_second, 200) << r.output;
  std::printf("window thread wake-ups a second: %ld\n", per_second);
}

}  // namespace

namespace {

// The temporary files a killed run left in the save folder go at the next start; files that
// only look like them stay.
TEST(Ending, NextStartRemovesTheTemporariesOfAKilledRun) {
  GameFolder game;
  fs::create_directories(game.save());
  const char* gone[] = {"system.dat.tmp4242", "SAVE001.DAT.tmp7"};
  const char* kept[] = {"notes.tmp", "x.tmp12ab", ".tmp55", "keep.tmp1.txt"};
  for (const char* n : gone) testsupport::write_file(game.save() + "/" + n, "half");
  for (const char* n : kept) testsupport::write_file(game.save() + "/" + n, "mine");
  const auto r = game.run();
  EXPECT_EQ(r.exit_code, 0) << r.output;
  for (const char* n : gone) EXPECT_FALSE(fs::exists(game.save() + "/" + n)) << n;
  for (const char* n : kept) EXPECT_TRUE(fs::exists(game.save() + "/" + n)) << n;
}

}  // namespace

namespace {

// A damaged system.dat never deletes a save, whether the start may ask or wipes without
// asking (-DISWND): its stamp means nothing. It is kept aside as it was, and the game runs.
TEST(Ending, DamagedSystemDatNeverDeletesASave) {
  engine::SystemDatImage image;
  image.settings.dwScriptStamp = 1;  // another script's
  image.sysMem[0] = 42;
  image.textRead.assign(1, 0);
  image.fileSeen.assign(1, 0);
  const std::vector<uint8_t> encoded = engine::system_dat_encode(image);
  const std::string valid(encoded.begin(), encoded.end());
  std::string noise(64, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 37 + 11);
  struct Case {
    const char* what;
    std::string system_dat;
  };
  const Case files[] = {{"random bytes", noise},
                        {"cut by one byte", valid.substr(0, valid.size() - 1)}};
  for (const Case& f : files) {
    for (const char* comments : {"", " -DISWND"}) {
      SCOPED_TRACE(std::string(f.what) + comments);
      GameFolderOptions o;
      o.comments = comments;
      o.script = ".stamp 2\n  end\n";
      GameFolder game(o);
      testsupport::write_file(game.save() + "/system.dat", f.system_dat);
      testsupport::write_file(game.save() + "/save001.dat", "slot");
      const auto r = game.run({}, {{"VELMORA_MSGBOX_ANSWERS", "6"}});
      EXPECT_EQ(r.exit_code, 0) << r.output;
      EXPECT_EQ(r.output.find("スクリプトファイルが更新されています。"), std::string::npos)
          << r.output;
      EXPECT_TRUE(fs::exists(game.save() + "/save001.dat")) << r.output;
      EXPECT_EQ(testsupport::read_file(game.save() + "/system.dat.bad"), f.system_dat);
      EXPECT_NE(r.output.find("damaged system file"), std::string::npos) << r.output;
      // Written again for this script: the next start asks nothing either.
      const auto again = game.run({}, {{"VELMORA_MSGBOX_ANSWERS", "6"}});
      EXPECT_EQ(again.exit_code, 0) << again.output;
      EXPECT_TRUE(fs::exists(game.save() + "/save001.dat")) << again.output;
    }
  }
}

}  // namespace

namespace {

// Every file below a folder (relative name: bytes), folders as names alone.
std::map<std::string, std::string> folder_contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(e.path(), folder).string();
    contents[name] = e.is_directory() ? "<folder>" : testsupport::read_file(e.path().string());
  }
  return contents;
}

// A start whose script cannot be read, or is no script at all, fails with exit code 1 naming
// Script.src and writes nothing over the files of the last good start, so the next good start
// goes on as before (no question, no wipe). A loose Script.src that the load refuses (zeros, as
// a crashed file system leaves, noise, a picture under the name) is a damaged script, not a
// changed one: nothing is asked even where a yes is ready, and nothing is moved even where a
// change would move the saves without asking (-DISWND).
TEST(Ending, FailedStartLeavesTheGoodFilesAlone) {
  std::string noise(736, '\0');
  uint32_t x = 736;
  for (char& c : noise) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  const std::string picture =
      testsupport::read_file(VELMORA_SOURCE_DIR "/tests/e2e/pictures/CH01.png");
  ASSERT_FALSE(picture.empty());
  enum class Damage { kNoArchive, kNoiseArchive, kLooseScript };
  struct Case {
    const char* what;
    Damage damage;
    std::string loose;  // kLooseScript: scene/Script.src, which wins over the packed one
    const char* line;   // what the error log says of Script.src
  };
  const Case cases[] = {
      {"missing script", Damage::kNoArchive, "", "Script.src: not found"},
      {"damaged archive", Damage::kNoiseArchive, "", "Script.src: not found"},
      {"zeros", Damage::kLooseScript, std::string(736, '\0'),
       "Script.src: damaged (736 bytes, no script header)"},
      {"noise", Damage::kLooseScript, noise, "Script.src: damaged (736 bytes, no script header)"},
      {"a picture", Damage::kLooseScript, picture,
       "Script.src: damaged (266 bytes, no script header)"},
  };
  for (const Case& c : cases) {
    for (const char* comments : {"", " -DISWND"}) {
      SCOPED_TRACE(std::string(c.what) + comments);
      GameFolderOptions o;
      o.comments = comments;
      o.script = std::string(kMarkCell) + "  end\n";
      GameFolder game(o);
      testsupport::write_file(game.save() + "/save001.dat", "slot");
      const auto good = game.run();
      ASSERT_EQ(good.exit_code, 0) << good.output;
      const auto saves = folder_contents(game.save());
      ASSERT_EQ(saves.count("system.dat"), 1u);
      ASSERT_EQ(saves.count("config.dat"), 1u);
      const std::string pac = testsupport::read_file(game / "scene.pac");
      if (c.damage == Damage::kNoArchive) {
        fs::remove(game / "scene.pac");
      } else if (c.damage == Damage::kNoiseArchive) {
        testsupport::write_file(game / "scene.pac", std::string(pac.size(), 'Z'));
      } else {
        testsupport::write_file(game / "scene/Script.src", c.loose);
      }
      // Were the changed script's question asked, its answer would be yes.
      const auto failed = game.run({}, {{"VELMORA_MSGBOX_ANSWERS", "6"}});
      EXPECT_EQ(failed.exit_code, 1) << failed.output;
      EXPECT_NE(failed.output.find(c.line), std::string::npos) << failed.output;
      EXPECT_NE(failed.output.find("ゲームを開始できませんでした。"), std::string::npos)
          << failed.output;
      EXPECT_EQ(failed.output.find("スクリプトファイルが更新されています。"), std::string::npos)
          << failed.output;
      EXPECT_EQ(folder_contents(game.save()), saves);

      testsupport::write_file(game / "scene.pac", pac);
      fs::remove_all(game / "scene");
      const auto next = game.run({}, {{"VELMORA_MSGBOX_ANSWERS", "6"}});
      EXPECT_EQ(next.exit_code, 0) << next.output;
      EXPECT_EQ(next.output.find("スクリプトファイルが更新されています。"), std::string::npos)
          << next.output;
      EXPECT_EQ(testsupport::read_file(game.save() + "/save001.dat"), "slot");
      EXPECT_FALSE(fs::exists(game.save() + "/old_saves_1"));
    }
  }
}

// A first start with a Script.src that is no script fails as above and makes no system.dat:
// one made with the damaged bytes' stamp would have the good script, once it is back, taken for
// a changed one (asked about, the new saves moved aside).
TEST(Ending, AFirstStartWithADamagedScriptMakesNoSystemFile) {
  GameFolderOptions o;
  o.script = std::string(kMarkCell) + "  end\n";
  GameFolder game(o);
  testsupport::write_file(game / "scene/Script.src", std::string(736, '\0'));
  const auto failed = game.run({}, {{"VELMORA_MSGBOX_ANSWERS", "6"}});
  EXPECT_EQ(failed.exit_code, 1) << failed.output;
  EXPECT_NE(failed.output.find("Script.src: damaged (736 bytes, no script header)"),
            std::string::npos)
      << failed.output;
  EXPECT_FALSE(fs::exists(game.save() + "/system.dat")) << failed.output;

  fs::remove_all(game / "scene");
  const auto next = game.run({}, {{"VELMORA_MSGBOX_ANSWERS", "6"}});
  EXPECT_EQ(next.exit_code, 0) << next.output;
  EXPECT_EQ(next.output.find("スクリプトファイルが更新されています。"), std::string::npos)
      << next.output;
  EXPECT_FALSE(fs::exists(game.save() + "/old_saves_1"));
}

}  // namespace

namespace {

// A damaged access.dat or config.dat is said so, on stderr, naming the file; the original is
// kept beside the file that replaces it.
TEST(Ending, DamagedAccessAndConfigFilesAreReported) {
  GameFolder game;
  fs::create_directories(game.save());
  const std::string access(34, 'A');  // one record and a byte
  const std::string config(5, 'C');
  testsupport::write_file(game.save() + "/access.dat", access);
  testsupport::write_file(game.save() + "/config.dat", config);
  const auto r = game.run();
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("access.dat: damaged file"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("config.dat: damaged file"), std::string::npos) << r.output;
  EXPECT_EQ(testsupport::read_file(game.save() + "/access.dat.bad"), access);
  EXPECT_EQ(testsupport::read_file(game.save() + "/config.dat.bad"), config);
  EXPECT_EQ(testsupport::read_file(game.save() + "/access.dat").size(), 33u);
  EXPECT_EQ(testsupport::read_file(game.save() + "/config.dat").size(), 36u);
}

// A config.dat that cannot be written (a folder stands in its place) is named in the box that
// says so, with the path as the player sees it; the box's text also goes to stderr.
TEST(Ending, ConfigThatCannotBeSavedIsNamedInItsBox) {
  GameFolder game;
  testsupport::write_file(game.save() + "/config.dat/in the way", "x");
  const auto r = game.run();
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("コンフィグ情報の保存に失敗しました。\n" + game.save() + "/config.dat"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(testsupport::read_file(game.save() + "/config.dat/in the way"), "x");
}

int32_t word_at(const std::string& bytes, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// A config.dat of the right size whose values the game cannot use (a width of 100,000, random
// bytes) would stop every start at the window: the file is kept aside, never over an earlier
// one, the line names it and the value, and the game starts from the defaults. So is one too
// large to read (2 MiB), whole, the line giving its size. What the game wrote itself on the last
// start is used as it is.
TEST(Ending, ConfigValuesTheGameCannotUseAreSetAside) {
  GameFolder game;
  ASSERT_EQ(game.run().exit_code, 0);
  const std::string written = testsupport::read_file(game.save() + "/config.dat");
  ASSERT_EQ(written.size(), 36u);
  const auto again = game.run();
  EXPECT_EQ(again.exit_code, 0) << again.output;
  EXPECT_EQ(again.output.find("damaged"), std::string::npos) << again.output;
  EXPECT_FALSE(fs::exists(game.save() + "/config.dat.bad"));

  std::string wide = written;
  const int32_t width = 100000;
  std::memcpy(wide.data() + 8, &width, 4);
  std::string noise(36, '\0'), huge(2u << 20, '\0');
  uint32_t x = 4242;
  for (std::string* bytes : {&noise, &huge}) {
    for (char& c : *bytes) {
      x = x * 1103515245u + 12345u;
      c = static_cast<char>(x >> 24);
    }
  }
  struct Step {
    const std::string* bytes;
    const char* reason;
    const char* kept_as;
  };
  const Step steps[] = {
      {&wide, "client width 100000 is larger than the window can be on these displays",
       "config.dat.bad"},
      {&noise, "", "config.dat.bad.1"},
      {&huge, "2097152 bytes, 36 expected", "config.dat.bad.2"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.kept_as);
    testsupport::write_file(game.save() + "/config.dat", *s.bytes);
    const auto r = game.run();
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_NE(r.output.find("/save/config.dat: damaged file (" + std::string(s.reason)),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find(std::string("the original is kept as ")), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find(std::string(s.kept_as) + ", the defaults are used"), std::string::npos)
        << r.output;
    // Whole, byte for byte (compared quietly: the large one is 2 MiB).
    const std::string kept = testsupport::read_file(game.save() + "/" + s.kept_as);
    EXPECT_EQ(kept.size(), s.bytes->size());
    EXPECT_TRUE(kept == *s.bytes);
    const std::string now = testsupport::read_file(game.save() + "/config.dat");
    ASSERT_EQ(now.size(), 36u);
    EXPECT_EQ(word_at(now, 8), 1280);  // the game's own size again
  }
  EXPECT_EQ(testsupport::read_file(game.save() + "/config.dat.bad"), wide);
}

// The X server goes away under a running game (a logout, a crashed session, a forwarded display
// that drops): the game ends as after a signal, with either renderer, within the exit label's
// budget, with the player's files written after the loss, one line saying why and exit code 1,
// never by a signal. The game draws a new frame every frame (a picture over the whole screen
// that moves), so that frames are drawn, and with the GL renderer shown in the window's
// buffers, while the loss happens and after it: as the program starts, at its first frame and
// at moments of the run. What the dead connection leaves of the window's size, which the GL
// library sizes those buffers by, is made the same in every run (fakes/dead_display_geometry).
// A picture over the whole screen that moves every frame, after the marker.
const std::string kMovingPicture = std::string(
                                       "  call sp_create(0, file\"#FF3366AA\", 0, 0, 1280, 720)\n"
                                       "  call sp_create(1, file\"#FFFFFFFF\", 0, 0, 64, 64)\n"
                                       "  call run(0, 0, 0)\n") +
                                   kMarker +
                                   "move:\n"
                                   "  add r2, 7\n"
                                   "  call sp_set_pos_ex(0, r2, 0, 0)\n"
                                   "  call sp_set_pos_ex(1, 100, r2, 0)\n"
                                   "  call wait(1, 0)\n"
                                   "  jmp move\n";

// The environment of a run on the server `x` with the fakes `preload` (paths separated by ':')
// and their settings `more`: a question (whether to start full screen) answers no, and the leak
// check is off, as the X libraries' allocations are not the program's.
std::map<std::string, std::string> display_loss_env(
    const testsupport::XServer& x, const std::string& preload,
    const std::map<std::string, std::string>& more) {
  std::map<std::string, std::string> env = {{"SDL_VIDEODRIVER", "x11"},
                                            {"DISPLAY", x.display()},
                                            {"VELMORA_MSGBOX_ANSWERS", "7"},
                                            {"LD_PRELOAD", preload},
                                            {"ASAN_OPTIONS", "detect_leaks=0"}};
  env.insert(more.begin(), more.end());
  return env;
}

// When a process ends, watched from beside from the moment it is asked to: a run that took too
// long after the server's signal tells how much of that time went to the server's own end,
// before the game could see it.
class EndWatch {
 public:
  EndWatch() = default;
  EndWatch(const EndWatch&) = delete;
  EndWatch& operator=(const EndWatch&) = delete;
  ~EndWatch() { stop(); }

  void start(int pid) {
    fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd_ < 0) return;
    const auto from = std::chrono::steady_clock::now();
    thread_ = std::thread([this, from] {
      pollfd p{fd_, POLLIN, 0};
      while (!stopping_ && poll(&p, 1, 100) == 0) {
      }
      if (p.revents & POLLIN) {
        ms_ = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - from)
                                   .count());
      }
    });
  }
  // What was seen of the process's end, from start(), for a failure's message.
  std::string said() {
    stop();
    return ms_ < 0 ? "the server's end was not seen"
                   : "the server ended " + std::to_string(ms_) + " ms after its signal";
  }

 private:
  void stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
  std::atomic<bool> stopping_{false};
  int ms_ = -1;
  std::thread thread_;
};

TEST(Ending, TheGameEndsWithItsFilesWrittenWhenTheDisplayGoesAway) {
  if (!testsupport::xvfb_available()) GTEST_SKIP() << "no Xvfb";
  struct Moment {
    const char* what;
    const char* after_output;
    int after_ms;
    bool running;  // the game runs: the line and the files; else only how it ends
    bool marked;   // the script has marked its cell
  };
  const Moment moments[] = {
      {"as the program starts", "", 0, false, false},
      {"at the first frame", "startup: first frame shown", 0, true, false},
      {"as the picture starts to move", kMarkerSeen, 0, true, true},
      {"0.3 s into the moving", kMarkerSeen, 300, true, true},
      {"1 s into the moving", kMarkerSeen, 1000, true, true},
  };
  const std::string dead_geometry = std::string(VELMORA_FAKES_DIR) + "/libdead_display_geometry.so";
  for (const bool gl : {false, true}) {
    for (const Moment& m : moments) {
      SCOPED_TRACE(std::string(gl ? "GL renderer, " : "software renderer, ") + m.what);
      GameFolderOptions o;
      o.script = std::string(kMarkCell) + kMovingPicture;
      GameFolder game(o);
      testsupport::XServer x("1920x1080x24");
      ASSERT_TRUE(x.running());
      fs::file_time_type lost_at;
      bool gl_drawing = false;
      EndWatch server_end;
      RunControl control;
      control.signal = SIGTERM;
      control.signal_pid = x.pid();
      control.after_output = m.after_output;
      control.after_ms = m.after_ms;
      control.probe = [&](int pid) {
        // The GL renderer draws through GLX on this server; the software one never loads it.
        const std::string maps = testsupport::read_file("/proc/" + std::to_string(pid) + "/maps");
        gl_drawing = maps.find("libGLX") != std::string::npos;
        lost_at = fs::file_time_type::clock::now();
        server_end.start(x.pid());
      };
      const auto env = display_loss_env(x, dead_geometry, {{"VELMORA_STARTUP_TRACE", "1"}});
      const auto r = game.run(gl ? std::vector<std::string>{"/DX"} : std::vector<std::string>{},
                              env, kRunBoundS, control);
      EXPECT_EQ(r.exit_code, 1) << r.output;  // -1: a signal, or no end at all
      if (!m.running) continue;
      EXPECT_EQ(gl_drawing, gl) << r.output;
      EXPECT_GE(r.ms_after_signal, 0) << r.output;
      EXPECT_LT(r.ms_after_signal, kEndBoundMs) << server_end.said() << "\n" << r.output;
      const std::string line = "The display went away";
      const size_t at = r.output.find(line);
      EXPECT_NE(at, std::string::npos) << r.output;
      EXPECT_EQ(r.output.find(line, at + 1), std::string::npos) << r.output;
      if (m.marked) {
        expect_files_written(game, r.output);
      } else if (r.output.find("while the game started") != std::string::npos) {
        // The window showed its first frame before the game's: the game never began, and
        // wrote nothing of the player's.
        EXPECT_FALSE(fs::exists(game.save() + "/system.dat")) << r.output;
        continue;
      } else {
        EXPECT_TRUE(fs::exists(game.save() + "/config.dat")) << r.output;
      }
      // A file that is missing fails this case only; the others still run.
      std::error_code missing;
      const fs::file_time_type written = fs::last_write_time(game.save() + "/system.dat", missing);
      EXPECT_FALSE(missing) << "no system.dat\n" << r.output;
      if (!missing) {
        EXPECT_GT(written, lost_at) << r.output;
      }
    }
  }
}

// An X protocol error that the server sent just before it ended is read after the loss (the
// GL library's swap met one so): it is part of the loss, and the game ends as the loss ends it,
// with its files written, instead of by Xlib's handler. With the server there an error ends the
// game through that handler, as ever (fakes/protocol_error_at_swap).
TEST(Ending, AProtocolErrorReadAfterTheDisplayWentEndsAsTheLoss) {
  if (!testsupport::xvfb_available()) GTEST_SKIP() << "no Xvfb";
  const std::string fake = std::string(VELMORA_FAKES_DIR) + "/libprotocol_error_at_swap.so";
  for (const bool gone : {true, false}) {
    SCOPED_TRACE(gone ? "the server gone" : "the server there");
    GameFolderOptions o;
    o.script = std::string(kMarkCell) + kMovingPicture;  // a swap every frame
    GameFolder game(o);
    testsupport::XServer x("1920x1080x24");
    ASSERT_TRUE(x.running());
    const auto env =
        display_loss_env(x, fake,
                         {{"PROTOCOL_ERROR_AT_SWAP", "30"},
                          {"PROTOCOL_ERROR_SERVER", gone ? std::to_string(x.pid()) : "0"}});
    const auto r = game.run({"/DX"}, env, kRunBoundS);
    EXPECT_EQ(r.exit_code, 1) << r.output;
    const bool xlib_ended_it = r.output.find("X Error of failed request") != std::string::npos;
    EXPECT_EQ(xlib_ended_it, !gone) << r.output;
    if (gone) {
      EXPECT_NE(r.output.find("The display went away"), std::string::npos) << r.output;
      expect_files_written(game, r.output);
    }
  }
}

// libX11 aborts when it is asked for more of an answer than came: a call of its that met the
// server's end goes on as if the answer had come (the modifier mapping that SDL asks for as the
// window gets the focus, just after the first frame). Once the game runs, the abort is part of
// the loss too, whichever thread it comes on, and the game ends as the loss ends it, with its
// one line, exit code 1 and its files written. The abort leaves the connection's lock taken, as
// libX11's does; nothing on the way to the end waits for it. With the server there the abort is
// the game's own and ends it by the signal (fakes/abort_after_the_server).
TEST(Ending, LibX11sAbortAfterTheDisplayWentEndsAsTheLoss) {
  if (!testsupport::xvfb_available()) GTEST_SKIP() << "no Xvfb";
  struct Where {
    const char* what;
    bool gl;
    const char* plan;  // ABORT_AFTER_THE_SERVER
  };
  const Where wheres[] = {
      {"software renderer, showing a frame", false, "XSync:window:40"},
      {"software renderer, reading events", false, "XCheckIfEvent:window:40"},
      {"GL renderer, reading events", true, "XCheckIfEvent:window:40"},
      {"GL renderer, swapping on the game thread", true, "XSync:game:40"},
  };
  const std::string fakes = std::string(VELMORA_FAKES_DIR) +
                            "/libabort_after_the_server.so:" + VELMORA_FAKES_DIR +
                            "/libdead_display_geometry.so";
  for (const Where& w : wheres) {
    for (const bool gone : {true, false}) {
      SCOPED_TRACE(std::string(w.what) + (gone ? ", the server gone" : ", the server there"));
      GameFolderOptions o;
      o.script = std::string(kMarkCell) + kMovingPicture;
      GameFolder game(o);
      testsupport::XServer x("1920x1080x24");
      ASSERT_TRUE(x.running());
      const auto env = display_loss_env(x, fakes,
                                        {{"ABORT_AFTER_THE_SERVER", w.plan},
                                         {"ABORT_SERVER", gone ? std::to_string(x.pid()) : "0"}});
      const auto r = game.run(w.gl ? std::vector<std::string>{"/DX"} : std::vector<std::string>{},
                              env, kRunBoundS);
      EXPECT_NE(r.output.find(" aborts\n"), std::string::npos) << r.output;  // the fake's
      const std::string line = "The display went away";
      const size_t at = r.output.find(line);
      if (!gone) {
        EXPECT_EQ(r.end_signal, SIGABRT) << r.output;
        EXPECT_EQ(at, std::string::npos) << r.output;
        continue;
      }
      EXPECT_EQ(r.exit_code, 1) << r.output;
      EXPECT_NE(at, std::string::npos) << r.output;
      EXPECT_EQ(r.output.find(line, at + 1), std::string::npos) << r.output;
      EXPECT_EQ(r.output.find("while the game started"), std::string::npos) << r.output;
      expect_files_written(game, r.output);
    }
  }
}

// A display that goes away as the game's window goes, after the game last looked for it (a
// logout ends the server and asks the game to end at once): SDL's wait for the server's word that
// the window went meets the dead connection, and the game still ends by itself as one that lost
// its display, with its files written, long before the run's bound
// (fakes/server_end_as_the_window_goes).
TEST(Ending, ADisplayThatGoesAsTheWindowGoesDoesNotHoldTheEndUp) {
  if (!testsupport::xvfb_available()) GTEST_SKIP() << "no Xvfb";
  const std::string fakes = std::string(VELMORA_FAKES_DIR) +
                            "/libserver_end_as_the_window_goes.so:" + VELMORA_FAKES_DIR +
                            "/libdead_display_geometry.so";
  for (const bool gl : {false, true}) {
    SCOPED_TRACE(gl ? "GL renderer" : "software renderer");
    GameFolderOptions o;
    o.script = std::string(kMarkCell) + kMovingPicture;
    GameFolder game(o);
    testsupport::XServer x("1920x1080x24");
    ASSERT_TRUE(x.running());
    RunControl control;
    control.signal = SIGTERM;
    control.after_output = kMarkerSeen;
    control.after_ms = 300;
    const auto env = display_loss_env(x, fakes, {{"WINDOW_GOES_SERVER", std::to_string(x.pid())}});
    const auto r = game.run(gl ? std::vector<std::string>{"/DX"} : std::vector<std::string>{}, env,
                            kRunBoundS, control);
    EXPECT_NE(r.output.find("the server ends as the window goes"), std::string::npos) << r.output;
    // The loss is met on the way out: it is said, and the end is one that lost its display.
    EXPECT_EQ(r.exit_code, 1) << r.output;  // -1: killed at the run's bound
    EXPECT_NE(r.output.find("The display went away"), std::string::npos) << r.output;
    EXPECT_GE(r.ms_after_signal, 0) << r.output;
    EXPECT_LT(r.ms_after_signal, kEndBoundMs) << r.output;
    expect_files_written(game, r.output);
  }
}

// An end that comes while the game starts, before its task's first step (SIGTERM from the
// player's system, or the display going away), comes before the game has read the player's
// files: it writes none of them. The save folder of an earlier start stays byte for byte as it
// was, and nothing says the files are written. The end is made at the same moment every run:
// as the game thread makes the GL context current, before the game's first frame
// (fakes/end_as_the_game_starts).
TEST(Ending, AnEndWhileTheGameStartsLeavesThePlayersFilesAsTheyWere) {
  if (!testsupport::xvfb_available()) GTEST_SKIP() << "no Xvfb";
  GameFolderOptions o;
  o.script = std::string(kMarkCell) + kMarker + kCommandLoop;
  GameFolder game(o);
  // The earlier start: the player's files.
  const auto first = run_until_signal(game);
  ASSERT_EQ(first.exit_code, 0) << first.output;
  expect_files_written(game, first.output);
  const auto before = folder_contents(game.save());

  const std::string fake = std::string(VELMORA_FAKES_DIR) + "/libend_as_the_game_starts.so";
  for (const bool signal : {true, false}) {
    SCOPED_TRACE(signal ? "SIGTERM" : "the display went away");
    testsupport::XServer x("1920x1080x24");
    ASSERT_TRUE(x.running());
    const std::map<std::string, std::string> env = {
        {"SDL_VIDEODRIVER", "x11"},
        {"DISPLAY", x.display()},
        {"LD_PRELOAD", fake},
        {"END_AS_THE_GAME_STARTS", signal ? "term" : "server:" + std::to_string(x.pid())},
        {"ASAN_OPTIONS", "detect_leaks=0"}};
    const auto r = game.run({"/DX"}, env, kRunBoundS);
    // A signal ends the game as the player's close does; a display that went away says so.
    EXPECT_EQ(r.exit_code, signal ? 0 : 1) << r.output;
    EXPECT_EQ(r.output.find("writes the player's files"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("could not be written"), std::string::npos) << r.output;
    if (!signal) {
      EXPECT_NE(r.output.find("while the game started"), std::string::npos) << r.output;
    }
    EXPECT_EQ(r.output.find(kMarkerSeen), std::string::npos) << r.output;  // the script never ran
    const auto after = folder_contents(game.save());
    EXPECT_EQ(after.size(), before.size()) << r.output;
    for (const auto& [name, bytes] : before) {
      const auto now = after.find(name);
      EXPECT_TRUE(now != after.end() && now->second == bytes) << name << " changed\n" << r.output;
    }
  }
}

}  // namespace
