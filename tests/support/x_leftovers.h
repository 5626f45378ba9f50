// What an X server leaves in /tmp when it is killed, which it removes itself as it ends: its
// display's socket (/tmp/.X11-unix/X<n>) and, where it named its display on its command line,
// its lock (/tmp/.X<n>-lock, which holds its pid as text). They go only while they are still
// its own: a server that took the number since has made its own in their place, and a file made
// in a path's place later is another, even where it reuses the number of the one removed (its
// change time differs). Everything here is safe in a signal handler: no allocation.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace testsupport {

struct XServerFiles {
  long pid = 0;
  char lock[48] = "";
  char socket[48] = "";
  // Which file the socket was when noted; inode 0: there was none.
  dev_t device = 0;
  ino_t inode = 0;
  long long changed_ns = 0;
};

// The files of the server `pid` that holds display `display`, its socket as it is now. False
// for a display number too long for the paths.
bool x_server_files(long display, long pid, XServerFiles* files);

// Removes them: the socket while it is the one noted, then the lock while it names the server.
void x_server_files_remove(const XServerFiles& files);

// Holds the socket noted open (without opening it for reading or writing) while the path still
// names it, its inode and change time as noted: held, its inode cannot pass to another file, so
// the socket is known by its inode alone, whatever its change time becomes meanwhile (a server
// may link or unlink other names of the file as it ends). The descriptor, or -1 when there is
// nothing to hold.
int x_server_socket_hold(const XServerFiles& files);

// Removes the files as above, the socket while it is the file `held` holds (with -1, the one
// noted); closes `held`.
void x_server_files_remove(const XServerFiles& files, int held);

// The files of the displays whose socket (/tmp/.X11-unix/X<n>) the process `pid` listens on, up
// to `most`, each while the file at the path is still the one made for its socket: how a server
// is found that has not said its display yet, or names it nowhere else (a server that takes a
// free display by itself makes no lock).
int x_server_listening(long pid, XServerFiles* files, int most);

// The pid that display `display`'s lock names; 0 when there is no lock, or none that is a
// regular file (anyone may make one in /tmp, a FIFO too): it returns at once, whatever is there.
long x_lock_pid(long display);

// Writes `n` (not negative) in decimal after the text in `text` (of `size` bytes, nul-ended);
// false when it does not fit. snprintf is not safe in a signal handler.
bool append_decimal(char* text, size_t size, long n);

}  // namespace testsupport
