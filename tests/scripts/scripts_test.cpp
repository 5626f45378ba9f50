// The build scripts as a newcomer runs them, with stand-ins for cmake, apt-get and sudo put first
// on PATH: each stand-in prints how it was called, so a test sees what the script asked for
// and what it let through to the terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// A folder of stand-in programs that print their name and arguments.
std::string stand_ins(const testsupport::TempDir& dir) {
  for (const char* name : {"cmake", "apt-get", "sudo"}) {
    const std::string path = dir / name;
    testsupport::write_file(path, std::string("#!/bin/sh\necho \"") + name + " $*\"\n" +
                                      (std::string(name) == "sudo" ? "exec \"$@\"\n" : ""));
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  return dir.path() + ":" + std::getenv("PATH");
}

TEST(Scripts, BuildTakesItsParallelJobsFromJobs) {
  testsupport::TempDir dir;
  const std::string path = stand_ins(dir);
  std::string processors = testsupport::run_program("/usr/bin/nproc", {}).output;
  processors.erase(processors.find_last_not_of('\n') + 1);
  const struct {
    const char* jobs;  // nullptr: unset
    std::string expected;
  } kCases[] = {{"JOBS=3", "--parallel 3"}, {nullptr, "--parallel " + processors}};
  for (const auto& c : kCases) {
    // env drops a JOBS of the test's own environment first.
    std::vector<std::string> args = {"-u", "JOBS"};
    if (c.jobs) args.push_back(c.jobs);
    for (const std::string& a :
         {std::string("/bin/bash"), std::string(VELMORA_SOURCE_DIR) + "/scripts/build.sh",
          dir / "out"}) {
      args.push_back(a);
    }
    const auto run = testsupport::run_program("/usr/bin/env", args, {}, {{"PATH", path}});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("cmake --build " + (dir / "out") + " " + c.expected),
              std::string::npos)
        << run.output;
  }
}

// apt's progress reaches the terminal: on a fresh machine the download is the long wait.
TEST(Scripts, SetupShowsAptsOutput) {
  testsupport::TempDir dir;
  auto run =
      testsupport::run_program("/bin/bash", {std::string(VELMORA_SOURCE_DIR) + "/scripts/setup.sh"},
                               {}, {{"PATH", stand_ins(dir)}});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("apt-get update"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("apt-get install -y --no-install-recommends"), std::string::npos)
      << run.output;
}

// The include check on a small tree of its own: a circle of Orv/ modules (a header with its
// source; each includes, in either, a header of the next) fails it, whichever modules they are
// and whether the includes are in sources, in headers or in the public headers under
// Orv/include/orv/ (included as "orv/..."); a chain of includes and a file that includes its own
// header do not. A refusal names every module of the circle.
TEST(Scripts, IncludeCheckRefusesEveryCircleOfLibraryModules) {
  const std::string kCheck = std::string(VELMORA_SOURCE_DIR) + "/scripts/check-includes.sh";
  const auto include = [](const std::string& header) { return "#include \"" + header + "\"\n"; };
  const struct {
    const char* name;
    std::map<std::string, std::string> files;  // path below the tree -> its text
    std::vector<std::string> modules;          // the modules a refusal names; none: it passes
  } kCases[] = {
      {"two sources",
       {{"Orv/render/render_system.cpp", include("Orv/render/fx_blend.h")},
        {"Orv/render/fx_blend.cpp", include("Orv/render/render_system.h")}},
       {"Orv/render/render_system", "Orv/render/fx_blend"}},
      {"three sources",
       {{"Orv/core/widgets/widgets.cpp", include("Orv/core/widgets/widget_show.h")},
        {"Orv/core/widgets/widget_show.cpp", include("Orv/core/window/frame_draw.h")},
        {"Orv/core/window/frame_draw.cpp", include("Orv/core/widgets/widgets.h")}},
       {"Orv/core/widgets/widgets", "Orv/core/widgets/widget_show", "Orv/core/window/frame_draw"}},
      // A record's header includes the header of a member's type, whose source includes the
      // record's header to reach its member: a circle that no source closes alone.
      {"through a header",
       {{"Orv/render/render_state.h", include("Orv/render/image_store.h")},
        {"Orv/render/image_store.cpp", include("Orv/render/render_state.h")}},
       {"Orv/render/render_state", "Orv/render/image_store"}},
      {"public headers",
       {{"Orv/include/orv/types.h", include("orv/start_params.h")},
        {"Orv/include/orv/start_params.h", include("orv/types.h")}},
       {"Orv/include/orv/types", "Orv/include/orv/start_params"}},
      {"a chain through sources and headers",
       {{"Orv/core/window/frame_draw.cpp",
         include("Orv/core/window/frame_draw.h") + include("Orv/core/widgets/widgets.h")},
        {"Orv/core/window/frame_draw.h", include("orv/types.h")},
        {"Orv/core/widgets/widgets.h", include("Orv/core/widgets/widget_show.h")},
        {"Orv/core/widgets/widget_show.cpp", include("Orv/core/widgets/widget_show.h")},
        {"Orv/core/widgets/widget_show.h", include("orv/types.h")},
        {"Orv/include/orv/types.h", ""}},
       {}},
  };
  for (const auto& c : kCases) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "scripts/check-includes.sh", testsupport::read_file(kCheck));
    for (const auto& [file, text] : c.files) testsupport::write_file(dir / file, text);
    const auto run = testsupport::run_program("/bin/bash", {dir / "scripts/check-includes.sh"});
    EXPECT_EQ(run.exit_code, c.modules.empty() ? 0 : 1) << c.name << "\n" << run.output;
    for (const std::string& module : c.modules) {
      EXPECT_NE(run.output.find("  " + module + "\n"), std::string::npos)
          << c.name << ": " << module << "\n"
          << run.output;
    }
  }
}

// The include check on a small tree of its own: inside program/ a file includes its own layer
// and those below it (program/ over save/ over the subsystems over engine/), never one above;
// side by side among the subsystems is allowed. A refusal names the file and what it includes.
TEST(Scripts, IncludeCheckRefusesAnIncludeThatClimbsInsideTheProgram) {
  const std::string kCheck = std::string(VELMORA_SOURCE_DIR) + "/scripts/check-includes.sh";
  const struct {
    const char* name;
    const char* file;      // below program/
    const char* includes;  // what it includes
    bool climbs;
  } kCases[] = {
      {"engine to a subsystem", "engine/frame_procedure.cpp", "text/window/text_window.h", true},
      {"engine to the game's record", "engine/vm_reset.cpp", "game_state.h", true},
      {"a subsystem to save/", "graphics/layers/layer_save.cpp", "save/save_blocks.h", true},
      {"a subsystem to the game's record", "ui/buttons/buttons.h", "game_state.h", true},
      {"save/ to the top, rooted", "save/save_load.cpp", "program/subsystems.h", true},
      {"the top to everything", "game_state.cpp", "save/save_blocks.h", false},
      {"save/ to a subsystem", "save/save_slot_draw.cpp", "graphics/layers/layer_slots.h", false},
      {"a subsystem to the engine", "movie/movie_commands.cpp", "engine/neighbours.h", false},
      {"a subsystem beside another", "text/lines/text_line.cpp", "ui/ui_state.h", false},
      {"within the engine", "engine/script_files.cpp", "engine/formats/graphic_dat.h", false},
      {"outside the program", "engine/orv_api.cpp", "shared/byte_codec.h", false},
  };
  for (const auto& c : kCases) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "scripts/check-includes.sh", testsupport::read_file(kCheck));
    // Every layer's folder, each with a header that includes nothing, and the top files.
    for (const char* folder : {"engine", "graphics", "text", "ui", "movie", "commands", "save"}) {
      testsupport::write_file(dir / (std::string("program/") + folder + "/plain.h"), "");
    }
    for (const char* top : {"game_state.h", "subsystems.h"}) {
      testsupport::write_file(dir / (std::string("program/") + top), "");
    }
    testsupport::write_file(dir / "shared/byte_codec.h", "");
    testsupport::write_file(dir / "Orv/core/plain.h", "");  // the check walks Orv/ too
    testsupport::write_file(dir / (std::string("program/") + c.file),
                            std::string("#include \"") + c.includes + "\"\n");
    const auto run = testsupport::run_program("/bin/bash", {dir / "scripts/check-includes.sh"});
    EXPECT_EQ(run.exit_code, c.climbs ? 1 : 0) << c.name << "\n" << run.output;
    EXPECT_EQ(run.output.find(std::string("program/") + c.file) != std::string::npos, c.climbs)
        << c.name << "\n"
        << run.output;
  }
}

// The include check on a small tree of its own: program/'s subsystem folders include each other
// only in one direction. A circle between folders, whether its includes sit in sources or in
// headers and whether they are written from program/ or not, fails the check, which names every
// include of it; a chain, includes inside one folder and includes of engine/ do not.
TEST(Scripts, IncludeCheckRefusesACircleOfProgramSubsystems) {
  const std::string kCheck = std::string(VELMORA_SOURCE_DIR) + "/scripts/check-includes.sh";
  const struct {
    const char* name;
    std::map<std::string, std::string> files;  // below program/ -> the header it includes
    bool circle;
  } kCases[] = {
      {"two folders, through sources",
       {{"graphics/layers/layer_text.cpp", "text/window/text_window.h"},
        {"text/window/text_page.cpp", "graphics/layers/image_record.h"}},
       true},
      {"through a header, rooted",
       {{"ui/buttons/buttons.h", "program/text/window/text_window.h"},
        {"text/lines/text_line.cpp", "ui/ui_state.h"}},
       true},
      {"three folders",
       {{"graphics/effects/shake.cpp", "ui/ui_state.h"},
        {"ui/choices/select.cpp", "commands/string_commands.h"},
        {"commands/debug_commands.cpp", "graphics/layers/layer_state.h"}},
       true},
      {"a chain",
       {{"ui/choices/select.cpp", "text/window/text_window.h"},
        {"movie/movie_commands.cpp", "text/sound/music.h"},
        {"text/window/text_page.cpp", "graphics/layers/image_record.h"},
        {"graphics/layers/layer_text.cpp", "engine/neighbours.h"}},
       false},
      {"inside one folder, and engine/ from both",
       {{"text/window/text_page.cpp", "text/lines/text_line.h"},
        {"text/lines/text_line.cpp", "text/window/text_page.h"},
        {"graphics/layers/display_ops.cpp", "engine/neighbour_state.h"},
        {"text/window/text_wait.cpp", "engine/neighbour_state.h"}},
       false},
  };
  for (const auto& c : kCases) {
    testsupport::TempDir dir;
    testsupport::write_file(dir / "scripts/check-includes.sh", testsupport::read_file(kCheck));
    testsupport::write_file(dir / "Orv/core/plain.h", "");  // the check walks Orv/ too
    for (const char* folder : {"engine", "graphics", "text", "ui", "movie", "commands", "save"}) {
      testsupport::write_file(dir / (std::string("program/") + folder + "/plain.h"), "");
    }
    for (const auto& [file, header] : c.files) {
      testsupport::write_file(dir / ("program/" + file), "#include \"" + header + "\"\n");
    }
    const auto run = testsupport::run_program("/bin/bash", {dir / "scripts/check-includes.sh"});
    EXPECT_EQ(run.exit_code, c.circle ? 1 : 0) << c.name << "\n" << run.output;
    for (const auto& [file, header] : c.files) {
      EXPECT_EQ(run.output.find("program/" + file + ":1 includes " + header) != std::string::npos,
                c.circle)
          << c.name << ": " << file << "\n"
          << run.output;
    }
  }
}

// A folder of program/ that the order does not place is refused until it is placed.
TEST(Scripts, IncludeCheckRefusesAProgramFolderOutsideTheLayerOrder) {
  testsupport::TempDir dir;
  testsupport::write_file(
      dir / "scripts/check-includes.sh",
      testsupport::read_file(std::string(VELMORA_SOURCE_DIR) + "/scripts/check-includes.sh"));
  testsupport::write_file(dir / "Orv/core/plain.h", "");
  testsupport::write_file(dir / "program/engine/plain.h", "");
  testsupport::write_file(dir / "program/network/socket.cpp", "#include \"engine/plain.h\"\n");
  const auto run = testsupport::run_program("/bin/bash", {dir / "scripts/check-includes.sh"});
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("program/network"), std::string::npos) << run.output;
}

}  // namespace

// The reaper that ctest runs under waits for what the command leaves once it ends, up to its
// bound, and then names what runs on, kills it and fails the run; otherwise the command's own
// exit status is its. Processes that end as it looks for what runs on are passed over.
TEST(Scripts, TheTestsReaperWaitsForWhatIsLeftAndFailsOnWhatRunsOn) {
  const std::string reaper = std::string(VELMORA_BIN_DIR) + "/../tests/reap_orphans";
  const struct {
    const char* script;  // $0: a file to touch
    int exit_code;
    bool touched;              // what it left ended within the bound, and was waited for
    bool named;                // the line that names what ran on
    bool others_gone = false;  // every other process is reaped as the reaper reads its stat
    // The reaper's bound: what is waited for gets far longer than a busy machine takes to start
    // it; what runs on is named after 1 s.
    const char* bound_s = "1";
  } kCases[] = {
      {"exit 3", 3, false, false},
      {"(sleep 0.3; touch \"$0\") & exit 0", 0, true, false, false, "60"},
      {"sleep 100 & exit 0", 1, false, true},
      {"sleep 100 & exit 5", 5, false, true},
      {"sleep 100 & exit 0", 1, false, true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.script) + (c.others_gone ? ", others gone" : ""));
    testsupport::TempDir dir;
    std::map<std::string, std::string> env;
    if (c.others_gone) env["LD_PRELOAD"] = VELMORA_FAKES_DIR "/libothers_gone.so";
    const auto run = testsupport::run_program(
        reaper, {"-t", c.bound_s, "/bin/sh", "-c", c.script, dir / "touched"}, {}, env, 120);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    EXPECT_EQ(std::filesystem::exists(dir / "touched"), c.touched) << run.output;
    EXPECT_EQ(
        run.output.find("ran on 1 s after the end of /bin/sh: sleep 100") != std::string::npos,
        c.named)
        << run.output;
  }
}
