// The signals that ask the program to end.
//
// SIGINT and SIGTERM are SDL's: once SDL's events run it turns them into its quit event, and the
// library ends the game as after a confirmed close of its window (the player's files written);
// before that and after they end the process as the system's default does. A hang-up (the
// terminal or session that started the game went away) means the same and is taken as SIGTERM
// in every phase.
//
// State: the process's disposition of SIGHUP.
#pragma once

namespace platform {

// From now on SIGHUP raises SIGTERM, so that whoever handles SIGTERM handles it; a SIGHUP that
// the process was started to ignore (nohup) stays ignored.
void hangup_as_terminate();

}  // namespace platform
