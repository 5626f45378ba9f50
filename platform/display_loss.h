// The connection to the display server, and its loss.
//
// Under X the window lives on a connection that can break at any time: the server ends (a
// logout, a crashed session, a forwarded display that drops). Xlib's own answer is exit() from
// whichever thread met the broken connection while the game's other threads still run:
// nothing of the player's is written. Instead the loss is noted and the connection is left
// dead: from then on every call on it returns at once, so no thread waits on it, and the
// library ends the game as after a signal. After the loss nothing more is handed to SDL's
// video: SDL waits on the server for some of it (a window's unmapping) and would wait forever.
//
// SDL wakes a thread that waits in its event wait through a second connection of its own,
// which cannot be watched; so the window's events are waited for on the watched connection
// and our own wake (window.cpp), and SDL's wait is never used under X.
//
// State: whether a connection was lost, and the watched connection (any thread).
#pragma once

namespace platform {

struct Window;

// Watches the connection of the window's display (X11 only; other drivers end no process on
// a lost display), or none for a null window (it went). Window thread.
void display_loss_watch(Window* window);

// True once a connection to the display server has broken. Any thread.
bool display_lost();

// The watched connection's file descriptor, -1 when none is watched.
int display_connection_fd();

}  // namespace platform
