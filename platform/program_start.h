// Starting another program (the desktop's opener, the message-box helper).
//
// Through posix_spawn, never a shell and never a fork of the game: the game runs threads, and
// the child of a fork may make only async-signal-safe calls until it execs; a library call
// there (an allocation) can wait forever for a lock that another thread held at the fork. The
// program starts with SIGPIPE at its default, which the game ignores (end_signals.h): an ignored
// signal stays ignored across exec, and in the program a pipeline whose reader has gone would
// never end. Nothing is blocked in its signal mask, whatever thread starts it.
//
// Stateless.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts `program`, looked up on PATH, with `args` after its name and the game's environment,
// to which `environment` ("NAME=value" each) adds or in which it replaces variables;
// `stdout_fd`, when not negative, becomes its standard output. Returns its process id, or -1
// when it could not be started (not on PATH, not executable). The caller waits for it.
int program_start(const std::string& program, const std::vector<std::string>& args,
                  int stdout_fd = -1, const std::vector<std::string>& environment = {});

}  // namespace platform
