// The games the tests play (BuiltGame) are the build's, whatever a player's run of the game
// folder left in it: the README has the demo played in build/demo/ itself, and the game keeps
// its saves there.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "e2e/built_game.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The files below `folder` with their bytes, by path relative to it; the program and dll/ left
// out (a BuiltGame takes its own from build/bin/).
std::map<std::string, std::string> files_below(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = fs::relative(it->path(), folder).string();
    if (name == "dll" || name == "Velmora") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) out[name] = testsupport::read_file(it->path().string());
  }
  return out;
}

// The demo played to its end in a game folder laid out as the build lays out build/demo/,
// beside the build's record of it, in a stand-in for the build tree: a player's run as the
// README's command makes one, with a quick save (F5) on the first line and every line read.
TEST(BuiltGame, HoldsNothingThatAPlayersRunLeftInTheGameFolder) {
  const fs::path built = e2e::built_game_files(e2e::built_game_folder("demo"));
  if (!fs::is_directory(built)) GTEST_SKIP() << "the demo game was not built";
  testsupport::TempDir root;
  const std::string folder = root / "demo";
  fs::create_directories(root / "built-games");
  fs::copy(built, root / "built-games/demo", fs::copy_options::recursive);
  fs::copy(built, folder, fs::copy_options::recursive);
  fs::copy_file(VELMORA_BIN_DIR "/Velmora", folder + "/Velmora");
  fs::copy(VELMORA_BIN_DIR "/dll", folder + "/dll", fs::copy_options::recursive);

  // The title's Start button, "Play the scene", F5 on the first line, then a click on each line
  // once it has shown; the game ends after the scene.
  const std::map<std::string, std::string> env = {
      {"SDL_VIDEODRIVER", "dummy"},
      {"SDL_AUDIODRIVER", "dummy"},
      {"XDG_DATA_HOME", root / "xdg-data"},
      {"XDG_CONFIG_HOME", root / "xdg-config"},
      {"XDG_RUNTIME_DIR", root.path()},
      {"VELMORA_FIXED_STEP_MS", "50"},
      {"VELMORA_INPUT_SCRIPT",
       "15:0@640,430;20:800000;22:0;35:0@640,320;40:800000;42:0;150:8000@640,600;152:0;"
       "160:800000;162:0;230:800000;232:0;300:800000;302:0;400:800000;402:0"}};
  const auto r =
      testsupport::run_program(folder + "/Velmora", {"/DIB", "/MOVIESKIP"}, folder, env, 90);
  ASSERT_EQ(r.exit_code, 0) << r.output;

  // What the run left: the files that the build did not make, or not with these bytes.
  const auto made = files_below(built);
  std::map<std::string, std::string> left;
  for (const auto& [name, bytes] : files_below(folder)) {
    const auto it = made.find(name);
    if (it == made.end() || it->second != bytes) left[name] = bytes;
  }
  std::string listed;
  for (const auto& entry : left) listed += " " + entry.first;
  for (const char* name : {"save/system.dat", "save/save000.dat"}) {
    ASSERT_EQ(left.count(name), 1u) << name << " was not written; the run left" << listed << "\n"
                                    << r.output;
  }

  const e2e::BuiltGame game(folder);
  ASSERT_TRUE(game.present());
  for (const auto& [name, bytes] : left) {
    const fs::path copied = fs::path(game.path()) / name;
    EXPECT_FALSE(fs::exists(copied) && testsupport::read_file(copied.string()) == bytes)
        << "the game to test holds " << name << " as the player's run left it";
  }
}

}  // namespace
