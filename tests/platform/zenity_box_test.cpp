// The questions reach the player whatever locale the game was started in. A stand-in zenity on
// PATH behaves as the real one does with the game's Japanese texts: where the character set of
// its locale is not UTF-8 it cannot read them, says "This option is not available" and exits
// with 255 before it shows anything; otherwise it answers the box. The locale it sees is the one
// `locale charmap` works out from its environment, as its own start does.
#include "platform/zenity_box.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace platform {

void PrintTo(ZenityAnswer answer, std::ostream* out) {
  const char* const names[] = {"kChosen", "kUnanswered", "kNotStarted", "kFailed"};
  *out << names[static_cast<int>(answer)];
}

}  // namespace platform

namespace {

using platform::ZenityAnswer;
using testsupport::ScopedEnv;

// A zenity in `dir` that notes the locale variables it got and its character set in `seen`, one
// line a start, and then does what `dir/mode` says: "answer" prints the first button's label
// where its character set is UTF-8 and fails as the real one does otherwise; "255" always fails
// so; "1" ends as a zenity that could not reach its display does.
void write_stand_in_zenity(const std::string& dir, const std::string& mode) {
  testsupport::write_file(dir + "/mode", mode + "\n");
  const std::string script = dir + "/zenity";
  testsupport::write_file(
      script,
      "#!/bin/sh\n"
      "dir=$(dirname \"$0\")\n"
      "charmap=$(locale charmap 2>/dev/null)\n"
      "echo \"LC_ALL=${LC_ALL-none} LC_CTYPE=${LC_CTYPE-none} LANG=${LANG-none} $charmap\" "
      ">> \"$dir/seen\"\n"
      "mode=$(cat \"$dir/mode\")\n"
      "if [ \"$mode\" = 1 ]; then echo 'cannot open display' >&2; exit 1; fi\n"
      "if [ \"$mode\" = 255 ] || [ \"$charmap\" != UTF-8 ]; then\n"
      "  echo 'This option is not available. Please see --help for all possible usages.' >&2\n"
      "  exit 255\n"
      "fi\n"
      "echo Yes\n");
  chmod(script.c_str(), 0700);
}

std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The environment of a session that sent no locale, with the stand-in first on PATH.
std::map<std::string, std::optional<std::string>> no_locale(const std::string& zenity_dir) {
  const char* path = std::getenv("PATH");
  return {{"PATH", zenity_dir + ":" + (path ? path : "/usr/bin:/bin")},
          {"LANG", std::nullopt},
          {"LC_ALL", std::nullopt},
          {"LC_CTYPE", std::nullopt},
          {"LANGUAGE", std::nullopt}};
}

// zenity is given a UTF-8 character set where the game's locale has none (none at all, one the
// machine lacks, or one overridden by a C LC_ALL), and the player's own UTF-8 locale is left as
// it is.
TEST(ZenityBox, TheBoxShowsWhateverTheGamesLocale) {
  struct Case {
    const char* what;
    std::map<std::string, std::optional<std::string>> locale;  // over a session with none
    const char* seen;  // the locale variables and character set zenity had
  };
  const Case cases[] = {
      {"no locale at all", {}, "LC_ALL=C.UTF-8 LC_CTYPE=none LANG=none UTF-8"},
      {"LANG names a locale the machine lacks",
       {{"LANG", "xx_XX.UTF-8"}},
       "LC_ALL=C.UTF-8 LC_CTYPE=none LANG=xx_XX.UTF-8 UTF-8"},
      {"a C LC_ALL over a UTF-8 LANG",
       {{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}},
       "LC_ALL=C.UTF-8 LC_CTYPE=none LANG=C.UTF-8 UTF-8"},
      {"a UTF-8 LANG is kept",
       {{"LANG", "C.UTF-8"}},
       "LC_ALL=none LC_CTYPE=none LANG=C.UTF-8 UTF-8"},
      {"a UTF-8 LC_CTYPE is kept",
       {{"LC_CTYPE", "C.utf8"}, {"LANG", "POSIX"}},
       "LC_ALL=none LC_CTYPE=C.utf8 LANG=POSIX UTF-8"},
  };
  SDL_MessageBoxButtonData buttons[2] = {{0, platform::kIdYes, "Yes"}, {0, platform::kIdNo, "No"}};
  SDL_MessageBoxData box{};
  box.title = "検証結果";
  box.message =
      "スクリプトファイルが更新されています。\nシステムデータ/セーブデータを削除しますか？";
  box.numbuttons = 2;
  box.buttons = buttons;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    write_stand_in_zenity(dir.path(), "answer");
    ScopedEnv session(no_locale(dir.path()));
    ScopedEnv locale(c.locale);
    int chosen = 0;
    const char* why = "";
    EXPECT_EQ(platform::zenity_box_show(box, 0, platform::kIdNo, nullptr, &chosen, &why),
              ZenityAnswer::kChosen)
        << why;
    EXPECT_EQ(chosen, platform::kIdYes);
    EXPECT_EQ(testsupport::read_file(dir / "seen"), std::string(c.seen) + "\n");
  }
}

// A zenity that fails on its own before it shows the box (exit code 255) leaves the question to
// be shown another way, SDL's own box (which cannot reach the display here), and stderr says
// so; the answer then is the one for a box that could not be shown, Yes here, the default. A
// zenity that lost its display (exit code 1) stays a question that went without an answer,
// which takes No, as the box turned away.
TEST(ZenityBox, AZenityThatFailsBeforeTheBoxIsABoxNotShown) {
  struct Case {
    const char* mode;
    const char* said;  // on stderr
    int answer;
  };
  const Case cases[] = {
      {"255", "no message box could be shown", platform::kIdYes},
      {"1", "the message box went without an answer", platform::kIdNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("zenity exits with ") + c.mode);
    testsupport::TempDir dir;
    write_stand_in_zenity(dir.path(), c.mode);
    ScopedEnv session(no_locale(dir.path()));
    // A display that is not there: SDL's own box fails at once instead of waiting for a click.
    ScopedEnv display({{"SDL_VIDEODRIVER", std::nullopt},
                       {"WAYLAND_DISPLAY", std::nullopt},
                       {"DISPLAY", dir / "no-server:0"}});
    testing::internal::CaptureStderr();
    const int answer = platform::message_box("Go on?", "Check", platform::kMbYesNo);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.answer) << said;
    EXPECT_TRUE(has(said, c.said)) << said;
    EXPECT_TRUE(has(
        said, "the answer taken is " + std::string(c.answer == platform::kIdYes ? "Yes" : "No")))
        << said;
    // zenity was started once by the game, with a UTF-8 character set all the same.
    EXPECT_TRUE(has(first_line(testsupport::read_file(dir / "seen")), "LC_ALL=C.UTF-8"))
        << testsupport::read_file(dir / "seen");
  }
}

}  // namespace
