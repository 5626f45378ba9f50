// Message boxes drawn by zenity, the desktop's dialog helper, which draws with the desktop's
// fonts (Japanese among them) on X11 and Wayland alike. It is started as program_start.h starts
// programs, so that asking it never forks the threaded game.
//
// Stateless.
#pragma once

#include <SDL.h>

namespace platform {

// Shows `box` (its title, text, icon by its flags, and its buttons in their order, UTF-8) and
// waits for the answer: the buttonid of the button chosen, or `escape` for a box closed without
// one. False when zenity is not on PATH or could not show a box (it ended by a signal, or with
// an exit code of 128 or more); the caller then shows the box another way.
bool zenity_box_show(const SDL_MessageBoxData& box, int escape, int* chosen);

}  // namespace platform
