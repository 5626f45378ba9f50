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
// The libraries over the connection do not all expect its calls to come back after a loss:
// some go on with answers that never came, or wait for an event that never comes; libX11 itself
// aborts when it is asked for more of an answer than came. Where the game meets that, a fault
// scope (below) turns their fault or abort into the loss, and the loss puts into the queue the
// events such a wait is for.
//
// State: whether a connection was lost, the watched connection and its window (any thread);
// the X error handler from before ours; the fault handler, kept once the first scope put it in
// place, the open scopes and the connections that start-up scopes found.
#pragma once

#include <setjmp.h>

namespace platform {

struct Window;

// Watches the connection of the window's display (X11 only; other drivers end no process on
// a lost display), or none for a null window (it went). Window thread.
void display_loss_watch(Window* window);

// True once a connection to the display server has broken. Any thread.
bool display_lost();

// display_lost(), or the watched connection hangs up now (its server ended, or the line to it
// dropped), which is then noted as its loss. It looks at the socket only, never through Xlib,
// so it never waits and never meets the loss in the middle of a library's own request: the
// drawing thread asks it before it touches the window's buffers. Any thread.
bool display_gone();

// The watched connection's file descriptor, -1 when none is watched.
int display_connection_fd();

// Whether the display's server is gone: display_gone(), or, before a window's connection is
// watched, one of the process's connections to the server that a start-up scope found (below)
// hangs up; once the window's connection is watched, those are forgotten, so that a descriptor
// reused since can never answer for the server. Only calls that a signal handler may make.
bool display_server_gone();
// Forgets the connections found by start-up scopes (display_loss_watch does, for a window).
void display_start_connections_forget();

// From now on an X protocol error that arrives while the server is gone (display_server_gone)
// is part of the loss: it is noted as the loss and the call that met it goes on, as the calls
// on the dead connection do, instead of Xlib's default handler ending the process with nothing
// of the player's written. With the server there, the handler from before takes it, as ever.
// Put in place by display_loss_watch, and before the watch by a start-up scope.
void display_errors_as_loss();

// A scope of start-up's calls into SDL's video and the GL library on the calling thread: making
// the window and its GL context, and making the context current. Some of the GL library's code
// there reads the server's answer without looking whether one came, and Xlib's own requests,
// once a loss has been survived, go into a buffer that the dead connection never empties, until
// there is no room and the next request is written through null; so a server that ends in the
// middle of it leaves the process to a fault. A fault in the scope while the server is gone (a
// connection of the process to it hangs up, as the server closes them all when it ends) ends
// the process as a loss of the display before the game runs: one line on stderr and exit code
// 1. So does an abort there (libX11 aborts when the server's answer is cut short). Any other
// fault or abort goes on to the handler before it, or the system's default; so does one that
// was sent (kill) rather than raised by the instruction or the process's own abort. Under a
// driver other than X, and on a display reached over the network, it does nothing.
class DisplayStartGuard {
 public:
  DisplayStartGuard();
  ~DisplayStartGuard();
  DisplayStartGuard(const DisplayStartGuard&) = delete;
  DisplayStartGuard& operator=(const DisplayStartGuard&) = delete;

 private:
  bool active_ = false;
};

// The same for calls while the game runs (the window watched), on the thread that makes them:
// SDL's reading of the window's events, which meets a server that ends in the middle of an
// event and goes on with what it never got; showing the software renderer's frame; the
// window's and the cursor's calls; the GL library's swap and its look at the window's buffers
// on the game thread. A fault there while the server is gone, or libX11's abort (when an answer
// it waits for never came), leaves the calls: the thread goes on from the sigsetjmp that filled
// `leave`, which returns the signal's number there, and the caller ends the scope; the loss is
// noted, and nothing of SDL's video is called again. A fault or an abort with the server there,
// or one that was sent, ends the process as without the scope. Scopes do not nest; without a
// watched window begin does nothing.
void display_fault_scope_begin(sigjmp_buf* leave);
void display_fault_scope_end();

// Runs call(data) in such a scope: false when a fault or an abort left it, or when the display
// was gone before (then the call is not made); true when it ran to its end. libX11 aborts
// holding the connection's lock, which its abort never gives back: the thread that left the
// abort gives it back, so that a call that another thread had begun on the connection (the
// game thread's swap, the window thread's reading of events) comes back instead of waiting for
// it for good. Any thread.
bool display_call(void (*call)(void* data), void* data);

// The same for a callable without arguments (a lambda). It must own nothing that needs
// destroying: a call that is left goes on from the scope's start, past the callable's end.
template <typename Call>
bool display_call(Call call) {
  return display_call([](void* data) { (*static_cast<Call*>(data))(); }, &call);
}

}  // namespace platform
