// The argument names and results of the commands, one table per part of the game program.
//
// A row is {name, arguments, result}: the argument names in the order `call NAME(...)` takes them
// (the order the handler pops them), "" for none, and what the command puts in the result
// register, "" when it leaves the register alone. The rows are read from the handlers; a built
// command without a row, or with names that do not match its list's count, fails the check.
#pragma once

#include <span>

#include "cmdref/command_reference.h"

namespace cmdref {

// Waits, debug, strings, files, INI, data files, access flags, system, memory blocks, math,
// the script thread and script messages.
std::span<const Signature> engine_signatures();
// Layers, image operations, pixels, layer effects and text, runs, actions, animations, screen
// effects and particles.
std::span<const Signature> graphics_signatures();
// The text window and its lines and settings, the backlog, tips, favourites, sound and movies.
std::span<const Signature> text_signatures();
// Buttons, choices, skip modes, key input, player settings, fonts, the memory stack, dialogs,
// name entry and saves.
std::span<const Signature> ui_signatures();

}  // namespace cmdref
