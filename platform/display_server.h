// The display's X server as the process's own connections to it show it: questions answered
// afresh at each call from DISPLAY, the game's window and the process's open descriptors, with
// no state, so that the game program asks them as the library does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The line that says a start ended because the display went away before the game began.
inline constexpr char kDisplayLostAtStart[] =
    "The display went away (its server ended or the connection to it broke) while the game "
    "started: the game ends";

// The name of the local socket of DISPLAY's server (":N", ":N.S", "unix:N"); false for a display
// over the network.
bool display_server_socket_name(std::string* name);

// Finds up to `most` of the process's open connections to the server named `name` (its socket
// in the file system or the abstract one): SDL's and the GL library's. Returns how many.
size_t display_server_connections(const std::string& name, int* found, size_t most);

// Whether the connection hangs up now (its server ended, or the line to it dropped). Only calls
// that a signal handler may make.
bool display_connection_hangs_up(int fd);

// Whether the server of the display that the game's window (SDL's id of it) is on has gone, as
// the question that goes unanswered with it asks. A server that ends closes its connections and
// its listening sockets one after another, not at one instant, and the box may have seen its end
// before the window's connection shows it: so the answer does not hang on one look at one
// connection. The server has gone when the window's connection hangs up, or when a new
// connection to the server's address (the window's connection's peer: a local socket, a TCP
// port, an ssh forwarding's) is refused or cut before the server's first answer. It is there
// when it answers that connection (even to refuse it). One that does neither within
// kDisplayAnswerBoundMs is taken to be there: a display still there is never reported gone.
// The new connection's opening carries the display's authorization as any client's does (the
// authority file's entry for its address and number): a forwarding that checks it, as ssh's
// does, cuts an opening without it at once, while the server is there.
// False for a window not on an X display. Calls SDL: the window's thread.
bool display_went_away(uint32_t sdl_window_id);

// How long display_went_away waits for the server's word: far longer than a server that ends,
// or one that answers, needs on a busy machine.
inline constexpr int kDisplayAnswerBoundMs = 15000;

// The same for the X connection `connection` to display number `display_number` (-1: unknown,
// the opening then carries no authorization), waiting up to `bound_ms`. Any thread.
bool display_connection_went_away(int connection, int display_number, int bound_ms);

// The number of the display named `name` ("host:N.S", ":N", "unix:N"); -1 for none.
int display_number_of(const char* name);

}  // namespace platform
