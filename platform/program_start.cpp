/*
 * Starts another program with posix_spawnp and returns its pid. The argument list is the program
 * name followed by `args`. The environment is the caller's entries first, then each inherited
 * `environ` entry whose name none of them repeats. The spawn attributes and file actions are built
 * per call and destroyed before returning, whether or not the spawn worked.
 */
#include "platform/program_start.h"

#include <signal.h>
#include <spawn.h>

#include <cstring>

extern char** environ;

namespace platform {

int program_start(const std::string& program, const std::vector<std::string>& args, int stdout_fd,
                  const std::vector<std::string>& environment) {
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The argv pointers point into `words`, which stays alive until the spawn returns; `data()`
  // gives the non-const `char*` that argv needs.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // These pointers borrow the caller's strings for the length of the call.
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    // The length includes the '=', so "HOME=/x" compares the first 5 characters, "HOME=". That
    // keeps "HOMEDIR=..." from matching; an inherited entry without '=' is compared whole.
    const size_t name = eq ? static_cast<size_t>(eq - *e) + 1 : std::strlen(*e);
    bool replaced = false;
    // A caller entry shorter than `name` compares unequal. Matching is by name only, so the
    // caller's value wins whatever the inherited value was.
    for (const std::string& entry : environment) replaced |= entry.compare(0, name, *e, name) == 0;
    if (!replaced) envp.push_back(*e);
  }
  envp.push_back(nullptr);

  posix_spawnattr_t attributes;
  // Nothing has been set up yet, so there is nothing to destroy on this failure.
  if (posix_spawnattr_init(&attributes) != 0) return -1;
  sigset_t to_default, none;
  sigemptyset(&to_default);
  sigaddset(&to_default, SIGPIPE);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &to_default);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child this duplicates `stdout_fd` onto descriptor 1; with a negative value the child
  // inherits the game's stdout.
  if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);

  pid_t pid = -1;
  const int failed =
      posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return failed == 0 ? static_cast<int>(pid) : -1;
}

}  // namespace platform
