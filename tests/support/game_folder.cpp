/*
 * Builds a game folder under a temporary directory and runs the game from it. The constructor
 * copies the built program and its dll folder, then writes the version record, the optional files
 * and the assembled script files, either packed into scene.pac or loose in data/. Each run goes
 * through environment(), which puts the caller's variables over headless defaults. run_on_x_server
 * and run_read_only adjust the environment and the folder, then go through run or run_program.
 */
#include "support/game_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>

#include "engine/formats/system_files.h"
#include "pacpack/pac_writer.h"
#include "support/x_server.h"
#include "vmasm/assembler.h"

namespace fs = std::filesystem;

namespace testsupport {
namespace {

// Combines the pid with a counter, so "VelmoraTest4242_0" and then "VelmoraTest4242_1" in one
// process, and never the same name in another process running at the same time.
std::string unique_product() {
  static std::atomic<int> counter{0};
  return "VelmoraTest" + std::to_string(getpid()) + "_" + std::to_string(counter++);
}

}  // namespace

std::string system_dat_with_stamp(uint32_t stamp) {
  engine::SystemDatImage image;
  image.settings.dwScriptStamp = stamp;
  image.textRead.assign(1, 0);
  image.fileSeen.assign(1, 0);
  const std::vector<uint8_t> b = engine::system_dat_encode(image);
  return std::string(b.begin(), b.end());
}

std::string version_record_text(const std::string& company, const std::string& product,
                                const std::string& comments) {
  return "CompanyName=" + company + "\nProductName=" + product +
         "\nOriginalFilename=Velmora\nComments=" + comments + "\n";
}

GameFolder::GameFolder(const GameFolderOptions& o)
    : root_(o.folder.empty() ? dir_.path() : dir_ / o.folder),
      product_(o.product.empty() ? unique_product() : o.product) {
  fs::create_directories(root_);
  // VELMORA_BIN_DIR is joined to the literal at compile time, so the program copied is the one
  // from the build tree.
  fs::copy_file(VELMORA_BIN_DIR "/Velmora", root_ + "/Velmora");
  fs::copy(VELMORA_BIN_DIR "/dll", root_ + "/dll", fs::copy_options::recursive);
  write_file(root_ + "/Velmora.version", version_record_text(o.company, product_, o.comments));
  if (!o.system_ini.empty()) write_file(root_ + "/System.ini", o.system_ini);
  if (o.with_archive_dat) write_file(root_ + "/data/archive.dat", "scene");
  vmasm::ScriptFiles files;
  std::string error;
  // EXPECT_TRUE lets a failed assembly be reported while the folder is still written, with empty
  // script files.
  EXPECT_TRUE(vmasm::assemble(o.script, &files, &error)) << error;
  std::vector<pacpack::Member> members = {{"Script.src", files.script},
                                          {"File.dat", files.file},
                                          {"Text.dat", files.text},
                                          {"Mem.dat", files.mem},
                                          {"Point.dat", files.point}};
  // Extra members go after the five script files, in the order given.
  for (const auto& [name, data] : o.members) members.push_back({name, data});
  if (o.packed) {
    std::string archive;
    EXPECT_TRUE(pacpack::build_archive(members, &archive, &error)) << error;
    write_file(root_ + "/scene.pac", archive);
  } else {
    for (const pacpack::Member& m : members) write_file(root_ + "/data/" + m.name, m.data);
  }
}

std::map<std::string, std::string> GameFolder::environment(
    const std::map<std::string, std::string>& env) const {
  std::map<std::string, std::string> all = {
      {"SDL_VIDEODRIVER", "dummy"},
      {"SDL_AUDIODRIVER", "dummy"},
      {"XDG_DATA_HOME", root_ + "/xdg-data"},
      {"XDG_CONFIG_HOME", root_ + "/xdg-config"},
      {"XDG_RUNTIME_DIR", root_},
      {"VELMORA_STARTUP_TRACE", "1"},
  };
  // Plain assignment means a caller's value replaces a default of the same name, for example
  // SDL_VIDEODRIVER set to "x11" by run_on_x_server.
  for (const auto& [k, v] : env) all[k] = v;
  return all;
}

RunResult GameFolder::run(std::vector<std::string> args, std::map<std::string, std::string> env,
                          int timeout_s, const RunControl& control) const {
  // /DIB is placed ahead of the caller's arguments.
  args.insert(args.begin(), "/DIB");
  return run_program(root_ + "/Velmora", args, root_, environment(env), timeout_s, control);
}

bool x_server_available() {
  return xvfb_available();
}

RunResult GameFolder::run_on_x_server(const std::string& screen,
                                      std::map<std::string, std::string> env, int timeout_s) const {
  // The server is one of the test's own, known by its pid and display rather than by a lock,
  // whose socket goes however it ends; the game is the run's own process, which hears first of
  // a test program's end.
  const XServer x(screen);
  if (!x.running()) {
    RunResult r;
    r.output = "no X server started for the run";
    return r;
  }
  env["SDL_VIDEODRIVER"] = "x11";
  env["DISPLAY"] = x.display();
  env["ASAN_OPTIONS"] = "detect_leaks=0";
  return run({}, env, timeout_s);
}

RunResult GameFolder::run_read_only(bool* skipped, std::map<std::string, std::string> env) const {
  *skipped = false;
  // The single-instance lock goes to a runtime folder the program can write, which the game
  // folder is not: without one it would go to the temporary folder, and stay there.
  const TempDir runtime;
  // emplace keeps a caller's own XDG_RUNTIME_DIR, and this value in turn replaces environment()'s
  // default of the game folder.
  env.emplace("XDG_RUNTIME_DIR", runtime.path());
  if (geteuid() != 0) {
    // The write bit is taken away only for the run and given back afterwards.
    fs::permissions(root_, fs::perms::owner_write, fs::perm_options::remove);
    RunResult r = run({}, env);
    fs::permissions(root_, fs::perms::owner_write, fs::perm_options::add);
    return r;
  }
  const char* kMountReadOnly =
      "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\" && exec \"$@\"";
  // A trial run that execs "true" checks that unshare and both mounts work here. Inside sh, "$0"
  // is the folder and "$@" is what is left, so a failure is reported as skipped, not as a failed
  // game run.
  if (run_program("/usr/bin/unshare", {"-m", "sh", "-c", kMountReadOnly, root_, "true"})
          .exit_code != 0) {
    *skipped = true;
    return {};
  }
  return run_program("/usr/bin/unshare",
                     {"-m", "sh", "-c", kMountReadOnly, root_, root_ + "/Velmora", "/DIB"}, root_,
                     environment(env));
}

}  // namespace testsupport
