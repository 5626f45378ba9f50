// The tools' files when they are not what a tool expects: a folder, a FIFO or a device where a
// file is read or written, a disk that takes no more, a file size limit, a rename the kernel
// refuses, a file system that can neither swap two files nor link one, a signal while a tool
// writes, an archive inside the folder it packs. Each tool refuses
// with a line that names the file, exits 1 (or ends by the signal), never waits on a FIFO, and
// leaves what was there as it was.
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/image_codec.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "vmasm/assembler.h"

namespace {

namespace fs = std::filesystem;

std::string tool(const std::string& name) {
  return std::string(VELMORA_TOOLS_DIR) + "/" + name;
}

// Long enough for a tool that works, short enough that one waiting on a FIFO fails the test
// soon.
constexpr int kTimeoutS = 5;

// What can stand where a tool expects a file.
enum class NoFile { kFolder, kFifo, kDevice };
struct NoFileCase {
  NoFile kind;
  const char* reason;
};
const NoFileCase kNoFiles[] = {
    {NoFile::kFolder, "it is a folder, not a file"},
    {NoFile::kFifo, "it is a FIFO, not a file"},
    // A link to /dev/null: any user can make one, and a tool that replaced it would replace the
    // link, not the device.
    {NoFile::kDevice, "it is a character device, not a file"},
};

void place(NoFile kind, const std::string& path) {
  fs::remove_all(path);
  switch (kind) {
    case NoFile::kFolder:
      fs::create_directory(path);
      break;
    case NoFile::kFifo:
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
      break;
    case NoFile::kDevice:
      fs::create_symlink("/dev/null", path);
      break;
  }
}

// Everything below dir as it lies, links not followed: each entry's kind, and a file's bytes or
// a link's target. Two equal snapshots: nothing was written, replaced or left behind.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    const fs::file_type type = e.symlink_status().type();
    if (type == fs::file_type::symlink) {
      entries[name] = "link to " + fs::read_symlink(e.path()).string();
    } else if (type == fs::file_type::regular) {
      entries[name] = "file: " + testsupport::read_file(e.path().string());
    } else {
      entries[name] = "kind " + std::to_string(static_cast<int>(type));
    }
  }
  return entries;
}

// The files the tools are given, all good, in a working folder of their own: a script source, a
// compiled script (game/), a picture, a display list, a folder to pack, a set of masks. The
// outputs the tables name are there too, as an older run left them.
void lay_out_inputs(const testsupport::TempDir& dir) {
  testsupport::write_file(dir / "good.vms", "start:\n  call wait(100, 0)\n  end\n");
  vmasm::ScriptFiles older;
  std::string error;
  ASSERT_TRUE(vmasm::assemble("start:\n  mov r1, text\"an older game\"\n  end\n", &older, &error))
      << error;
  ASSERT_TRUE(vmasm::write_script_files(older, dir / "game", &error)) << error;
  std::vector<uint8_t> png;
  ASSERT_TRUE(
      platform::png_encode(std::vector<uint32_t>(8 * 6, 0xFF336699u).data(), 8, 6, false, &png));
  testsupport::write_file(dir / "item.png", std::string(png.begin(), png.end()));
  testsupport::write_file(dir / "list.txt", "CH01 x=-240\n");
  testsupport::write_file(dir / "commands.md", "an older reference\n");
  testsupport::write_file(dir / "pack/a.txt", "packed");
  for (const char* older_output :
       {"out.vms", "pack.pac", "graphic.dat", "item.tga", "d.vkx", "tune.wav", "font.fnt",
        "duo.mix", "masks/Mask00.png", "masks/Mask01.png", "masks/Mask02.png"}) {
    testsupport::write_file(dir / older_output, std::string("older ") + older_output);
  }
}

// A tool's run in the working folder; BAD in args stands for the path `bad`.
struct ToolRun {
  const char* tool;
  std::vector<std::string> args;
  const char* bad;
};

testsupport::RunResult run_in(const testsupport::TempDir& dir, const ToolRun& run,
                              const std::string& shell_prefix = "",
                              const std::map<std::string, std::string>& env = {},
                              const testsupport::RunControl& control = {}) {
  std::vector<std::string> args = {"-c", shell_prefix + "exec \"$0\" \"$@\"", tool(run.tool)};
  for (const std::string& a : run.args) args.push_back(a == "BAD" ? run.bad : a);
  return testsupport::run_program("/bin/sh", args, dir.path(), env, kTimeoutS, control);
}

// The environment of a run with the file system's faults (tests/tools/fakes/file_faults.cpp)
// that `faults` sets.
std::map<std::string, std::string> with_faults(std::map<std::string, std::string> faults) {
  faults["LD_PRELOAD"] = std::string(VELMORA_FAKES_DIR) + "/libfile_faults.so";
  return faults;
}

// The run's command line.
std::string command(const ToolRun& run) {
  std::string text = std::string(run.tool);
  for (const std::string& a : run.args) text += " " + (a == "BAD" ? run.bad : a);
  return text;
}

std::string what(const ToolRun& run, const char* kind) {
  return command(run) + " (" + run.bad + " " + kind + ")";
}

// Runs each tool with a folder, a FIFO and a device in turn at its path `bad`: it ends at once
// with 1 and the line "TOOL: DOING BAD: what it is", and the working folder is as it was.
template <size_t N>
void expect_each_refused(const ToolRun (&runs)[N], const std::string& doing) {
  for (const ToolRun& run : runs) {
    for (const NoFileCase& no_file : kNoFiles) {
      testsupport::TempDir dir;
      lay_out_inputs(dir);
      place(no_file.kind, dir / run.bad);
      SCOPED_TRACE(what(run, no_file.reason));
      const auto before = snapshot(dir.path());
      const testsupport::RunResult r = run_in(dir, run);
      EXPECT_EQ(r.exit_code, 1) << r.output;
      const std::string line =
          std::string(run.tool) + ": " + doing + " " + run.bad + ": " + no_file.reason + "\n";
      EXPECT_NE(r.output.find(line), std::string::npos) << r.output;
      EXPECT_EQ(snapshot(dir.path()), before) << "every older file whole, nothing left behind";
    }
  }
}

// Where a tool reads a file, a folder, a FIFO or a device is refused with the file's name and
// what it is, at once (a tool used to end by an uncaught exception on a folder, and to wait for
// good on a FIFO), and nothing is written.
TEST(ToolFiles, EveryToolRefusesWhatIsNoFileWhereItReads) {
  const ToolRun kReads[] = {
      {"vmasm", {"BAD", "out"}, "in.vms"},
      {"vmasm", {"-d", "game", "out.vms"}, "game/Script.src"},
      {"vmasm", {"-d", "game"}, "game/Text.dat"},
      {"ge_writer", {"BAD", "out.tga"}, "in.png"},
      {"ge_writer", {"--vkx", "item.png", "BAD", "out.vkx", "BASE.png"}, "changed.png"},
      {"graphic_dat", {"BAD", "out.dat"}, "list.txt"},
      {"graphic_dat", {"--scramble", "BAD", "out.dat"}, "list.txt"},
      {"cmdref", {"--check", "BAD"}, "commands.md"},
  };
  expect_each_refused(kReads, "cannot read");
}

// Every output of every tool, each over an older run's file.
const ToolRun kWrites[] = {
    {"vmasm", {"good.vms", "game"}, "game/Text.dat"},
    {"vmasm", {"-d", "game", "BAD"}, "out.vms"},
    {"pacpack", {"pack", "BAD"}, "pack.pac"},
    {"graphic_dat", {"list.txt", "BAD"}, "graphic.dat"},
    {"ge_writer", {"item.png", "BAD"}, "item.tga"},
    {"ge_writer", {"--vkx", "item.png", "item.png", "BAD", "BASE.png"}, "d.vkx"},
    {"cmdref", {"BAD"}, "commands.md"},
    {"tone_writer", {"BAD"}, "tune.wav"},
    {"bitmap_font_writer", {"BAD"}, "font.fnt"},
    {"mix_list_writer", {"BAD", "V1"}, "duo.mix"},
    {"mask_writer", {"masks", "16", "8"}, "masks/Mask01.png"},
};

// An output that is a folder, a FIFO or a device is refused and left as it is, never replaced
// by a file nor waited on; a tool that writes several files writes none of them (vmasm's
// Script.src and File.dat used to be replaced before a folder named Text.dat stopped it,
// leaving a script with another game's texts), and no temporary file is left.
TEST(ToolFiles, EveryToolRefusesToReplaceWhatIsNoFile) {
  expect_each_refused(kWrites, "cannot write");
}

// A file size limit, with its signal ignored (every write fails as on a full disk) and with the
// signal as it comes by default, which used to end the tool at once, without a word and with
// its temporary left.
const struct {
  const char* shell;  // before `ulimit -f BLOCKS`
  const char* what;
} kSizeLimits[] = {
    {"trap '' XFSZ; ", "on a full disk"},
    {"", "under a file size limit"},
};

// A disk that takes no more, or a file size limit of 0: every older output stays whole, where
// the tools used to truncate it first, and the tool says why it wrote nothing.
TEST(ToolFiles, AFullDiskLeavesEveryOlderOutputWhole) {
  for (const auto& limit : kSizeLimits) {
    for (const ToolRun& run : kWrites) {
      testsupport::TempDir dir;
      lay_out_inputs(dir);
      SCOPED_TRACE(what(run, limit.what));
      const auto before = snapshot(dir.path());
      const testsupport::RunResult r = run_in(dir, run, std::string(limit.shell) + "ulimit -f 0; ");
      EXPECT_EQ(r.exit_code, 1) << r.output;
      EXPECT_NE(r.output.find(std::string(run.tool) + ": cannot write "), std::string::npos)
          << r.output;
      EXPECT_NE(r.output.find(": File too large\n"), std::string::npos) << r.output;
      EXPECT_EQ(snapshot(dir.path()), before);
    }
  }
}

// The third of vmasm's five files fails on a full disk or at a file size limit, after the first
// two were written: the older game's five files stay as they were, so its script still matches
// its texts and labels.
TEST(ToolFiles, VmasmReplacesTheFiveFilesTogetherOrNone) {
  for (const auto& limit : kSizeLimits) {
    SCOPED_TRACE(limit.what);
    testsupport::TempDir dir;
    lay_out_inputs(dir);
    // Script.src and File.dat fit in the 512 bytes the limit lets through; Text.dat does not.
    testsupport::write_file(dir / "long.vms",
                            "start:\n  mov r1, text\"" + std::string(600, 'x') + "\"\n  end\n");
    const auto before = snapshot(dir.path());
    const testsupport::RunResult r = run_in(dir, {"vmasm", {"long.vms", "game"}, ""},
                                            std::string(limit.shell) + "ulimit -f 1; ");
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find("vmasm: cannot write game/Text.dat: File too large\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}

// A SIGINT, SIGTERM or SIGHUP while a tool writes (held in the flush of one of its temporaries,
// or in one of its renames) ends the tool by that signal, as it would have, and leaves no
// temporary: while the new files are written, every older output stays as it was; once they are
// renamed in, the renames are finished first, so that the tool ends with every output new, never
// some new beside older ones. The tools used to end at once and leave their temporaries, which a
// later pacpack of the folder packed.
TEST(ToolFiles, AToolEndedBySignalWhileItWritesLeavesNoTemporary) {
  const struct {
    ToolRun run;
    const char* hold;  // FILE_FAULTS_HOLD
    int signal;
    bool every_output_new;  // else every output as it was
  } kCases[] = {
      {{"pacpack", {"pack", "pack.pac"}, ""}, "fsync:1", SIGTERM, false},
      {{"tone_writer", {"tune.wav"}, ""}, "fsync:1", SIGINT, false},
      {{"vmasm", {"good.vms", "game"}, ""}, "fsync:3", SIGINT, false},
      {{"mask_writer", {"masks", "16", "8"}, ""}, "fsync:3", SIGHUP, false},
      {{"vmasm", {"good.vms", "game"}, ""}, "rename:2", SIGTERM, true},
      {{"mask_writer", {"masks", "16", "8"}, ""}, "rename:3", SIGINT, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(command(c.run) + ", " + strsignal(c.signal) + " at " + c.hold);
    testsupport::TempDir dir;
    lay_out_inputs(dir);
    auto expected = snapshot(dir.path());
    if (c.every_output_new) {
      testsupport::TempDir whole;
      lay_out_inputs(whole);
      ASSERT_EQ(run_in(whole, c.run).exit_code, 0);
      expected = snapshot(whole.path());
    }
    std::string held = std::string("held at ") + c.hold;  // "held at fsync 3"
    held[held.find(':')] = ' ';
    testsupport::RunControl control;
    control.signal = c.signal;
    control.after_output = held;
    const testsupport::RunResult r =
        run_in(dir, c.run, "", with_faults({{"FILE_FAULTS_HOLD", c.hold}}), control);
    EXPECT_NE(r.output.find(held), std::string::npos) << r.output;
    EXPECT_EQ(r.end_signal, c.signal) << r.output;
    EXPECT_EQ(snapshot(dir.path()), expected);
  }
}

// The kernel refuses to rename one of a tool's new files over its output (another user's file
// in a sticky folder, which no check before can tell): the outputs renamed in before it are put
// back, so that the tool ends with every output as it was, where vmasm used to leave a new
// Script.src and File.dat beside an older game's texts. The same where the file system cannot
// swap two files, where the older ones are kept by a second name instead; and where there was no
// older output, the new one is removed again.
TEST(ToolFiles, ARenameRefusedPartwayPutsEveryOutputBack) {
  const struct {
    ToolRun run;
    const char* refused;  // the output whose rename fails
    bool swaps;           // whether the file system swaps two files
    const char* line;
  } kCases[] = {
      {{"vmasm", {"good.vms", "game"}, ""},
       "Text.dat",
       true,
       "vmasm: cannot write game/Text.dat: Operation not permitted\n"},
      {{"vmasm", {"good.vms", "game"}, ""},
       "Text.dat",
       false,
       "vmasm: cannot write game/Text.dat: Operation not permitted\n"},
      {{"vmasm", {"good.vms", "fresh"}, ""},
       "Point.dat",
       true,
       "vmasm: cannot write fresh/Point.dat: Operation not permitted\n"},
      {{"vmasm", {"good.vms", "fresh"}, ""},
       "Mem.dat",
       false,
       "vmasm: cannot write fresh/Mem.dat: Operation not permitted\n"},
      {{"mask_writer", {"masks", "16", "8"}, ""},
       "Mask02.png",
       true,
       "mask_writer: cannot write masks/Mask02.png: Operation not permitted\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(command(c.run) + ", the rename onto " + c.refused + " refused" +
                 (c.swaps ? "" : ", on a file system that cannot swap two files"));
    testsupport::TempDir dir;
    lay_out_inputs(dir);
    fs::create_directory(dir / "fresh");
    const auto before = snapshot(dir.path());
    std::map<std::string, std::string> faults = {{"FILE_FAULTS_REFUSE_RENAME_TO", c.refused}};
    if (!c.swaps) faults["FILE_FAULTS_NO_RENAME_FLAGS"] = "1";
    const testsupport::RunResult r = run_in(dir, c.run, "", with_faults(faults));
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}

// A file system that can neither swap two files nor give one a second name (exFAT, many FUSE
// file systems) keeps no older output during the renames: each output is then replaced by a
// plain rename, whole, where vmasm and mask_writer used to replace none ("cannot write
// game/Script.src: Operation not permitted"). A rename refused partway leaves the outputs renamed
// before it new, and the line says which, where they would have been removed.
TEST(ToolFiles, WithNeitherSwapNorLinkEachOutputIsReplacedByARename) {
  const struct {
    ToolRun run;
    const char* refused;                 // the output whose rename fails, or null
    std::vector<const char*> new_files;  // the outputs the run leaves new
    const char* line;                    // on a refusal
  } kCases[] = {
      {{"vmasm", {"good.vms", "game"}, ""},
       nullptr,
       {"game/Script.src", "game/File.dat", "game/Text.dat", "game/Mem.dat", "game/Point.dat"},
       nullptr},
      {{"mask_writer", {"masks", "16", "8"}, ""},
       nullptr,
       {"masks/Mask00.png", "masks/Mask01.png", "masks/Mask02.png"},
       nullptr},
      {{"vmasm", {"good.vms", "game"}, ""},
       "Text.dat",
       {"game/Script.src", "game/File.dat"},
       "vmasm: cannot write game/Text.dat: Operation not permitted; game/File.dat is new and "
       "cannot be put back (its older file could not be kept); game/Script.src is new and cannot "
       "be put back (its older file could not be kept)\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(command(c.run) +
                 (c.refused ? std::string(", the rename onto ") + c.refused + " refused" : ""));
    testsupport::TempDir whole;
    lay_out_inputs(whole);
    ASSERT_EQ(run_in(whole, c.run).exit_code, 0);
    const auto new_set = snapshot(whole.path());
    testsupport::TempDir dir;
    lay_out_inputs(dir);
    auto expected = snapshot(dir.path());
    for (const char* name : c.new_files) expected[name] = new_set.at(name);
    std::map<std::string, std::string> faults = {{"FILE_FAULTS_NO_RENAME_FLAGS", "1"},
                                                 {"FILE_FAULTS_NO_LINKS", "1"}};
    if (c.refused) faults["FILE_FAULTS_REFUSE_RENAME_TO"] = c.refused;
    const testsupport::RunResult r = run_in(dir, c.run, "", with_faults(faults));
    EXPECT_EQ(r.exit_code, c.refused ? 1 : 0) << r.output;
    if (c.line) {
      EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
    }
    EXPECT_EQ(snapshot(dir.path()), expected) << "nothing hidden left";
  }
}

// pacpack leaves the archive out of what it packs when the archive lies in the folder, however
// it is named there: a second run makes the same archive as the first, where it used to pack the
// first into the second. So too when the first run's archive is renamed in only after the second
// run began (the fake hides it from the second run's first look), as when two runs overlap: the
// second used to pack it, a file of its own archive's name that it did not know.
TEST(ToolFiles, PacpackLeavesItsOwnArchiveOut) {
  const struct {
    const char* archive;  // as given, from the working folder
    const char* link;     // a link in the folder to the archive, or null
    bool late;            // whether the archive comes after the second run began
  } kCases[] = {
      {"pack/x.pac", nullptr, false},
      {"pack/./x.pac", nullptr, false},
      {"x.pac", "pack/link.pac", false},
      {"pack/x.pac", nullptr, true},    // the first run's archive unknown to the second
      {"pack/./x.pac", nullptr, true},  // the same, named another way
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.archive) + (c.late ? ", come late" : ""));
    testsupport::TempDir dir;
    testsupport::write_file(dir / "pack/a.txt", "packed");
    if (c.link) fs::create_symlink(fs::absolute(dir / c.archive), dir / c.link);
    const testsupport::RunResult first =
        testsupport::run_program(tool("pacpack"), {"pack", c.archive}, dir.path(), {}, kTimeoutS);
    ASSERT_EQ(first.exit_code, 0) << first.output;
    const std::string first_archive = testsupport::read_file(dir / c.archive);
    const testsupport::RunResult second =
        testsupport::run_program(tool("pacpack"), {"pack", c.archive}, dir.path(),
                                 c.late ? with_faults({{"FILE_FAULTS_LATE_FILE", "x.pac"}})
                                        : std::map<std::string, std::string>{},
                                 kTimeoutS);
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_NE(second.output.find("packed 1 file (6 bytes)"), std::string::npos) << second.output;
    EXPECT_EQ(testsupport::read_file(dir / c.archive), first_archive);
  }
}

// The same refusal from the kernel itself: vmasm run by another user into a folder with the
// sticky bit, where Text.dat is root's (mode 666, so that every check before the renames
// passes) and the other four files that user's. Every output is as it was and nothing is left:
// where the file system cannot swap two files, no second link to root's Text.dat is made first,
// which that user could not have removed again. Root alone can run another user.
TEST(ToolFiles, AStickyFolderRefusingTheRenamesLeavesEveryOutputAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run vmasm as another user";
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  for (const bool swaps : {true, false}) {
    SCOPED_TRACE(swaps ? "" : "on a file system that cannot swap two files");
    testsupport::TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    testsupport::write_file(dir / "good.vms", "start:\n  call wait(100, 0)\n  end\n");
    ASSERT_EQ(chmod((dir / "good.vms").c_str(), 0644), 0);
    vmasm::ScriptFiles older;
    std::string error;
    ASSERT_TRUE(vmasm::assemble("start:\n  mov r1, text\"older\"\n  end\n", &older, &error));
    ASSERT_TRUE(vmasm::write_script_files(older, dir / "shared", &error)) << error;
    ASSERT_EQ(chmod((dir / "shared").c_str(), 01777), 0);
    for (const char* name : {"Script.src", "File.dat", "Mem.dat", "Point.dat"}) {
      ASSERT_EQ(
          chown((dir / (std::string("shared/") + name)).c_str(), nobody->pw_uid, nobody->pw_gid),
          0);
    }
    ASSERT_EQ(chmod((dir / "shared/Text.dat").c_str(), 0666), 0);
    const auto before = snapshot(dir.path());
    const std::string as_nobody = "exec setpriv --reuid=" + std::to_string(nobody->pw_uid) +
                                  " --regid=" + std::to_string(nobody->pw_gid) +
                                  " --clear-groups \"$0\" \"$@\"";
    const testsupport::RunResult r = testsupport::run_program(
        "/bin/sh", {"-c", as_nobody, tool("vmasm"), "good.vms", "shared"}, dir.path(),
        swaps ? std::map<std::string, std::string>{}
              : with_faults({{"FILE_FAULTS_NO_RENAME_FLAGS", "1"}}),
        kTimeoutS);
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find("vmasm: cannot write shared/Text.dat: Operation not permitted\n"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}

// pacpack packs the regular files of its folder, whatever their names, but never a tool's
// temporary (".NAME." and six letters or digits), its own or another run's: one made by a run
// beside it was packed as a member, a copy of a whole archive. Nor what is no file: a link to
// nothing, a FIFO, a device or a socket, which it used to leave out without a word. It names
// each, says what it is, still makes the archive, and leaves them as they are.
TEST(ToolFiles, PacpackPacksNoTemporaryAndNamesWhatItLeavesOut) {
  enum class Kind { kFile, kLinkToNothing, kFifo, kDevice, kSocket };
  const struct {
    const char* name;
    Kind kind;
    const char* left_out;  // the reason said, or null where it is packed
  } kEntries[] = {
      {"a.txt", Kind::kFile, nullptr},
      {".hidden", Kind::kFile, nullptr},
      {".x.pac.Ab12C", Kind::kFile, nullptr},   // five letters
      {".x.pac.Ab-2Cd", Kind::kFile, nullptr},  // a dash
      {".x.pac.Ab12Cd", Kind::kFile, "it is named as a tool's temporary file"},
      {".a.txt.QWERTY", Kind::kFile, "it is named as a tool's temporary file"},
      {"gone", Kind::kLinkToNothing, "it is a symbolic link to nothing"},
      {"pipe", Kind::kFifo, "it is a FIFO, not a file"},
      {"null", Kind::kDevice, "it is a character device, not a file"},
      {"sock", Kind::kSocket, "it is a socket, not a file"},
  };
  testsupport::TempDir dir;
  fs::create_directory(dir / "pack");
  int sockets[std::size(kEntries)];
  int socket_count = 0;
  for (const auto& e : kEntries) {
    const std::string path = dir / (std::string("pack/") + e.name);
    switch (e.kind) {
      case Kind::kFile:
        testsupport::write_file(path, std::string("bytes of ") + e.name);
        break;
      case Kind::kLinkToNothing:
        fs::create_symlink("missing", path);
        break;
      case Kind::kFifo:
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        break;
      case Kind::kDevice:
        fs::create_symlink("/dev/null", path);
        break;
      case Kind::kSocket: {
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(s, 0);
        sockets[socket_count++] = s;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        break;
      }
    }
  }
  const auto before = snapshot(dir / "pack");
  const testsupport::RunResult r =
      testsupport::run_program(tool("pacpack"), {"pack", "pack/x.pac"}, dir.path(), {}, kTimeoutS);
  for (int i = 0; i < socket_count; ++i) close(sockets[i]);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  size_t packed = 0;
  std::map<std::string, size_t> left_out_at;  // by name, where its line stands
  for (const auto& e : kEntries) {
    SCOPED_TRACE(e.name);
    const bool listed = r.output.find(std::string("  ") + e.name + " (") != std::string::npos;
    EXPECT_EQ(listed, e.left_out == nullptr) << r.output;
    if (e.left_out) {
      const std::string line = std::string("pacpack: left out pack/") + e.name + ": " + e.left_out;
      left_out_at[e.name] = r.output.find(line + "\n");
      EXPECT_NE(left_out_at[e.name], std::string::npos) << r.output;
    } else {
      ++packed;
    }
  }
  EXPECT_NE(r.output.find("packed " + std::to_string(packed) + " files"), std::string::npos)
      << r.output;
  // In the order of their names, the same at every run, whatever order the folder holds them in.
  std::vector<size_t> positions;
  for (const auto& [name, at] : left_out_at) positions.push_back(at);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << r.output;
  auto after = snapshot(dir / "pack");
  EXPECT_EQ(after.erase("x.pac"), 1u);
  EXPECT_EQ(after, before);
}

// A register past the machine's last is refused at the file and line, as the game would lose
// what it holds (every place a register stands: the assembler's tests); the raw word that names
// one is still taken as it is.
TEST(ToolFiles, VmasmRefusesARegisterPastTheMachines) {
  const struct {
    const char* line;
    const char* reason;
  } kCases[] = {
      {"mov r255, 7", "no register r255: the machine's registers are r0 to r254"},
      {"add r1, r300", "no register r300: the machine's registers are r0 to r254"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    testsupport::TempDir dir;
    testsupport::write_file(dir / "in.vms", std::string("start:\n  ") + c.line + "\n  end\n");
    const testsupport::RunResult r =
        testsupport::run_program(tool("vmasm"), {"in.vms", "out"}, dir.path(), {}, kTimeoutS);
    EXPECT_EQ(r.exit_code, 1) << r.output;
    EXPECT_NE(r.output.find(std::string("vmasm: in.vms:2: ") + c.reason), std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(dir / "out/Script.src"));
  }
  testsupport::TempDir dir;
  testsupport::write_file(dir / "in.vms", "start:\n  mov r254, =0x400000FF\n  end\n");
  const testsupport::RunResult r =
      testsupport::run_program(tool("vmasm"), {"in.vms", "out"}, dir.path(), {}, kTimeoutS);
  EXPECT_EQ(r.exit_code, 0) << r.output;
}

// What the whole-or-nothing writing keeps of the files it replaces: a link to a file stays a
// link and the file it names gets the new bytes, with the permissions it had; a new file gets
// the usual permissions (those of the umask); a link to nothing is refused, and left.
TEST(ToolFiles, ReplacedFilesKeepTheirLinkAndPermissions) {
  testsupport::TempDir dir;
  testsupport::write_file(dir / "real/font.fnt", "older");
  ASSERT_EQ(chmod((dir / "real/font.fnt").c_str(), 0640), 0);
  fs::create_symlink("real/font.fnt", dir / "font.fnt");
  testsupport::RunResult r =
      testsupport::run_program(tool("bitmap_font_writer"), {"font.fnt"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(fs::is_symlink(dir / "font.fnt"));
  EXPECT_NE(testsupport::read_file(dir / "real/font.fnt"), "older");
  struct stat st;
  ASSERT_EQ(stat((dir / "real/font.fnt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  const mode_t mask = umask(0);
  umask(mask);
  r = testsupport::run_program(tool("bitmap_font_writer"), {"new.fnt"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  ASSERT_EQ(stat((dir / "new.fnt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask);

  fs::create_symlink("real/missing.fnt", dir / "dangling.fnt");
  const auto before = snapshot(dir.path());
  r = testsupport::run_program(tool("bitmap_font_writer"), {"dangling.fnt"}, dir.path());
  EXPECT_EQ(r.exit_code, 1) << r.output;
  EXPECT_NE(r.output.find("cannot write dangling.fnt: it is a symbolic link to nothing"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(snapshot(dir.path()), before);
}

}  // namespace
