// The real Velmora's questions on a real X server (Xvfb) with a stand-in zenity on PATH, the
// way a desktop after the setup script shows them: each question reaches zenity with its text
// and the game's title, the answer read back is the one taken, and a box closed without a
// button goes on as if it had not been asked. Where no box can be shown, stderr says which
// answer the game took.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/formats/system_files.h"
#include "support/game_folder.h"

namespace fs = std::filesystem;
using testsupport::GameFolder;
using testsupport::GameFolderOptions;

namespace {

constexpr const char* kXvfbRun = "/usr/bin/xvfb-run";
const char kWindowQuestion[] = "フルスクリーンでゲームを開始する。";
const char kScriptQuestion[] = "スクリプトファイルが更新されています。";
const char kCheckCaption[] = "検証結果";

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string system_dat_with_stamp(uint32_t stamp) {
  engine::SystemDatImage image;
  image.settings.dwScriptStamp = stamp;
  image.textRead.assign(1, 0);
  image.fileSeen.assign(1, 0);
  const std::vector<uint8_t> b = engine::system_dat_encode(image);
  return std::string(b.begin(), b.end());
}

// A zenity that writes its arguments to `asked` (each call's followed by a line "--") and
// answers with the next line of `answers`: a button's label, an empty line for a box closed
// without a button, or "fail" for a zenity that cannot start.
void write_stand_in_zenity(const std::string& dir, const std::string& answers) {
  fs::create_directories(dir);
  testsupport::write_file(dir + "/answers", answers);
  const std::string script = dir + "/zenity";
  testsupport::write_file(script,
                          "#!/bin/sh\n"
                          "dir=$(dirname \"$0\")\n"
                          "printf '%s\\n' \"$@\" >> \"$dir/asked\"\n"
                          "echo -- >> \"$dir/asked\"\n"
                          "n=$(grep -c '^--$' \"$dir/asked\")\n"
                          "answer=$(sed -n \"${n}p\" \"$dir/answers\")\n"
                          "[ \"$answer\" = fail ] && exit 129\n"
                          "printf '%s\\n' \"$answer\"\n");
  fs::permissions(script, fs::perms::owner_all);
}

testsupport::RunResult run_on_x(const GameFolder& game, const std::string& zenity_dir) {
  std::map<std::string, std::string> env;
  env["PATH"] = zenity_dir + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
  env["SDL_VIDEODRIVER"] = "x11";
  env["SDL_AUDIODRIVER"] = "dummy";
  env["XDG_DATA_HOME"] = game / "xdg-data";
  env["XDG_CONFIG_HOME"] = game / "xdg-config";
  env["XDG_RUNTIME_DIR"] = game.path();
  env["VELMORA_STARTUP_TRACE"] = "1";
  env["ASAN_OPTIONS"] = "detect_leaks=0";
  // A 640 x 480 game fits the screen, so the first start asks about full screen.
  return testsupport::run_program(kXvfbRun,
                                  {"-a", "-s", "-screen 0 1280x1024x24", game / "Velmora", "/DIB"},
                                  game.path(), env, 30);
}

TEST(Questions, ReachZenityOnAnXServer) {
  if (!fs::exists(kXvfbRun)) GTEST_SKIP() << "no Xvfb";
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

    const auto r = run_on_x(game, zenity_dir);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const std::string asked = testsupport::read_file(zenity_dir + "/asked");
    EXPECT_TRUE(has(asked, "--question\n")) << asked;
    EXPECT_TRUE(has(asked, c.question)) << asked;
    const std::string title = c.title ? c.title : game.product();
    EXPECT_TRUE(has(asked, "--title\n" + title + "\n")) << asked;
    EXPECT_TRUE(has(asked, "--extra-button\nYes\n--extra-button\nNo\n")) << asked;
    EXPECT_FALSE(has(r.output, "no message box could be shown")) << r.output;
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
// server where zenity cannot start (SDL's own box then needs core X fonts, which the setup
// script does not install; with them installed it would wait for a click, so that case is
// skipped there).
TEST(Questions, AnswerTakenWithoutABoxIsOnStderr) {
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
  if (!fs::exists(kXvfbRun) || fs::exists("/usr/share/fonts/X11")) return;
  {
    SCOPED_TRACE("zenity cannot start");
    GameFolder game(o);
    const std::string zenity_dir = game / "zenity-bin";
    write_stand_in_zenity(zenity_dir, "fail\n");
    const auto r = run_on_x(game, zenity_dir);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(has(r.output, kWindowQuestion)) << r.output;
    EXPECT_TRUE(has(r.output, "the answer taken is No")) << r.output;
    EXPECT_TRUE(has(r.output, "full_screen=0")) << r.output;
  }
}

}  // namespace
