// Typed text in the real Velmora, headless: typing steps of the scripted input
// (VELMORA_INPUT_SCRIPT) go into the player-name box and the file browser as the window's text
// input would deliver them, and the script keeps what they took in a file: the name, and the
// chosen path, into which it then writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/sjis.h"
#include "support/game_folder.h"

namespace {

using testsupport::GameFolder;
using testsupport::GameFolderOptions;

std::string sjis(const std::string& utf8) {
  return platform::utf8_to_sjis_lossy(utf8);
}

// The box opens with a default name; each Enter ends the wait and has the entry checked. A
// refused entry is noted and the player asked again; an accepted one becomes the name, which
// the script writes out.
const char kNameScript[] =
    "  call player_name_set_begin(text\"名無し\", 8, 100, 100, 400, 40, 24)\n"
    "ask:\n"
    "  call wait(-1, 1)\n"
    "  call player_name_set_check -> r1\n"
    "  jz refused, r1\n"
    "  call player_name_set_end\n"
    "  call string(0) -> r2\n"
    "  call player_name_get_str(r2)\n"
    "  call text_file_save(text\"name.txt\", r2)\n"
    "  end\n"
    "refused:\n"
    "  call text_file_save(text\"name.txt\", text\"refused,\")\n"
    "  jmp ask\n";

TEST(Typing, NameBoxTakesTheTypedNameOnceTheCheckAcceptsIt) {
  GameFolderOptions o;
  o.script = kNameScript;
  GameFolder game(o);
  // Three Backspaces take the default name away and a name in letters is typed (typed while
  // the box is still opening: the step waits for it); Enter has it refused, which puts the
  // default name back. Three Backspaces and a name in kanji then, and Enter has it accepted.
  // Had the refusal left the letters in the box, the second name would be refused as well.
  const std::string input = R"(1:"\b\b\bHaru";30:4;32:0;36:"\b\b\b春香";60:4;62:0)";
  const auto r = game.run({}, {{"VELMORA_INPUT_SCRIPT", input}}, 30);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(testsupport::read_file(game / "name.txt"), "refused," + sjis("春香")) << r.output;
}

TEST(Typing, FileBrowserChoosesTheTypedName) {
  struct Case {
    const char* what;
    const char* command;  // the dialog and its flags
    const char* input;
    std::string chosen;   // below the start folder, UTF-8; empty: cancelled
    std::string content;  // of the chosen file after the script wrote to it
  } cases[] = {
      {"open a file that exists (it must)",
       "open_file_dialog(text\"txt\", text\"\", text\"\", 0x1000, 5)", R"(0:"日記.txt\n")",
       "/日記.txt", "a diary, and more"},
      // The save dialog adds the extension; "表" ends in the byte of a backslash, which stays
      // part of the character on the way to the file.
      {"save into a sub-folder", "save_file_dialog(text\"txt\", text\"\", text\"\", 0, 5)",
       R"(0:"表\\メモ\n")", "/表/メモ.txt", ", and more"},
      {"cancel with Escape", "open_file_dialog(text\"txt\", text\"\", text\"\", 0, 5)",
       R"(0:"日記.txt\e")", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolderOptions o;
    o.script = std::string("  call ") + c.command + " -> r1\n" +
               "  jz cancelled, r1\n"
               "  call string(0) -> r2\n"
               "  call get_file_dialog_path(r2)\n"
               "  call text_file_save(text\"chosen.txt\", r2)\n"
               "  call text_file_save(r2, text\", and more\")\n"
               "  end\n"
               "cancelled:\n"
               "  call text_file_save(text\"chosen.txt\", text\"cancelled\")\n"
               "  end\n";
    GameFolder game(o);
    // The browser starts in the player's documents folder (XDG_DATA_HOME of the run).
    const std::string documents = game / "xdg-data";
    testsupport::write_file(documents + "/日記.txt", "a diary");
    std::filesystem::create_directories(documents + "/表");
    const auto r = game.run({}, {{"VELMORA_INPUT_SCRIPT", c.input}}, 30);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    std::string expected = "cancelled";
    if (!c.chosen.empty()) {
      expected = sjis(documents + c.chosen);
      std::replace(expected.begin(), expected.end(), '/', '\\');  // ASCII separators only
    }
    EXPECT_EQ(testsupport::read_file(game / "chosen.txt"), expected) << r.output;
    if (!c.chosen.empty()) {
      EXPECT_EQ(testsupport::read_file(documents + c.chosen), c.content) << r.output;
    }
  }
}

}  // namespace
