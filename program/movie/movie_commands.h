// The movies subsystem as the script machine sees it: the commands of group 0x0b
// (movie_command_list.h).
//
// A full-screen movie is handed to the platform's video player; while it plays the frame
// procedure does no game work, so the script resumes after it. A movie sprite lives in a layer
// like any picture (loaded by the ".mpg" row of the sprite loader) and these commands start,
// stop, loop and ask it. The movie volume and its mute switch are SystemMemory words 507 and
// 508. msp_wait keeps the layer and the sprite it waits for (movie_wait(vm), movie_wait.h):
// when the layer no longer holds that sprite (released by a button label or the script thread),
// the wait ends instead of asking a freed record.
//
// The movies belong with the text window and the sounds (one subsystem of the game), but they
// are neither: a movie sprite is a layer's picture, its sound the platform's, and of the sounds
// a movie only gives the music its full volume back. So their folder stands beside text/ among
// the subsystems, above the engine and below save/, and includes the engine, graphics/layers
// and text/sound.
#pragma once

#include "engine/command_list.h"

namespace movies {

extern const engine::CommandList movie_commands;

// Installs the command list. Start-up, before any script runs.
void movies_attach();

}  // namespace movies
