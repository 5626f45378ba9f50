// The display's X server as the process's own connections to it show it: questions answered
// afresh at each call from DISPLAY and the process's open descriptors, with no state, so that
// the game program asks them as the library does.
#pragma once

#include <cstddef>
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

// Whether one of the process's connections to DISPLAY's server hangs up now. A question that
// went without an answer may have gone with the display. False for a display over the network.
bool display_server_hung_up();

}  // namespace platform
