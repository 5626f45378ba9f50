// For the benchmarks that run the real program: a game folder made in a temporary directory
// (the program and its dll/, a version record, data/archive.dat, the assembled script packed into
// scene.pac, loose files in data/), the program spawned there headless with the software
// renderer, and what the kernel counts of a process's processor time.
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "pacpack/pac_writer.h"
#include "vmasm/assembler.h"

extern char** environ;

namespace benchgame {

namespace fs = std::filesystem;

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The folder of the program and its dll/: this build's, or VELMORA_BENCH_PROGRAM (another
// build's bin/, to compare builds in the same rounds).
inline std::string program_dir() {
  const char* other = std::getenv("VELMORA_BENCH_PROGRAM");
  return other && *other ? other : VELMORA_BIN_DIR;
}

// Makes the game folder root (emptied first) for `script` (assembler source), with the given
// loose files in data/ (name, bytes). False, with the reason on stderr, when the script does not
// assemble or pack.
inline bool make_game_folder(const std::string& root, const std::string& product,
                             const std::string& script,
                             const std::vector<std::pair<std::string, std::string>>& data_files) {
  fs::remove_all(root);
  fs::create_directories(root + "/data");
  fs::copy_file(program_dir() + "/Velmora", root + "/Velmora");
  fs::copy(program_dir() + "/dll", root + "/dll", fs::copy_options::recursive);
  write_file(root + "/Velmora.version", "CompanyName=Bench Works\nProductName=" + product +
                                            "\nOriginalFilename=Velmora\nComments=\n");
  write_file(root + "/data/archive.dat", "scene");
  for (const auto& [name, bytes] : data_files) write_file(root + "/data/" + name, bytes);
  vmasm::ScriptFiles f;
  std::string error, archive;
  bool built = vmasm::assemble(script, &f, &error);
  if (built) {
    std::vector<pacpack::Member> members(5);
    members[0] = {"Script.src", f.script};
    members[1] = {"File.dat", f.file};
    members[2] = {"Text.dat", f.text};
    members[3] = {"Mem.dat", f.mem};
    members[4] = {"Point.dat", f.point};
    built = pacpack::build_archive(members, &archive, &error);
  }
  if (!built) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  write_file(root + "/scene.pac", archive);
  return true;
}

// The environment of a headless run in folder root (SDL's dummy drivers, the user folders
// inside root, a 1920 x 1080 desktop, "no" to every question), with `more` after it.
inline std::vector<std::string> headless_environment(const std::string& root,
                                                     const std::vector<std::string>& more = {}) {
  std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy",        "SDL_AUDIODRIVER=dummy",
                                  "XDG_DATA_HOME=" + root + "/x", "XDG_CONFIG_HOME=" + root + "/x",
                                  "XDG_RUNTIME_DIR=" + root,      "VELMORA_DESKTOP_SIZE=1920x1080",
                                  "VELMORA_MSGBOX_ANSWERS=7"};
  env.insert(env.end(), more.begin(), more.end());
  return env;
}

// Spawns program with the arguments args (the software renderer's /DIB switch for the game) in
// folder cwd with the environment env, its output thrown away. The process id, or -1.
inline pid_t spawn_program(const std::string& program, const std::string& cwd,
                           const std::vector<std::string>& env,
                           const std::vector<std::string>& args = {"/DIB"}) {
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for the process to end; true when it ended by itself with exit code 0. *cpu_ms gets the
// processor time it used, all its threads, user and system.
inline bool wait_program(pid_t pid, double* cpu_ms = nullptr) {
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  if (cpu_ms) {
    *cpu_ms = (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// s[index] of the system memory in folder root's save/system.dat (written when the program
// ends); false when the file is not there or too short.
inline bool system_memory_word(const std::string& root, size_t index, uint32_t* value) {
  constexpr size_t kSystemMemoryAt = 3770;  // s[0] in system.dat
  std::ifstream in(root + "/save/system.dat", std::ios::binary);
  std::string sys((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = kSystemMemoryAt + index * 4;
  if (at + 4 > sys.size()) return false;
  *value = uint32_t(uint8_t(sys[at])) | uint32_t(uint8_t(sys[at + 1])) << 8 |
           uint32_t(uint8_t(sys[at + 2])) << 16 | uint32_t(uint8_t(sys[at + 3])) << 24;
  return true;
}

}  // namespace benchgame
