// A file that a test puts in a shared folder where others look for it: a display's lock or
// socket in /tmp, as anyone may make one (a FIFO, a lock of another's, a file in a killed
// server's place). X servers that look for a free display climb past a number whose lock or
// socket is there, so the file must not outlive the test, whatever ends the test program: a
// guard process of its own (process_group.h) removes it once the test program is gone, even
// killed, which no handler sees. Only a file the test made itself is taken on: where something
// is there already (another test program's, which may take the same number at the same time),
// nothing is made and nothing is removed.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

namespace testsupport {

class PlacedFile {
 public:
  enum class Kind { kRegular, kFifo, kLink, kFolder };

  // Makes a file of `kind` at `path` where nothing is there yet: a regular file that holds
  // `text`, a FIFO, a link to `text`, or a folder. made() tells whether it was made.
  PlacedFile(const std::string& path, Kind kind, const std::string& text = {});
  // Ends the guard and removes the file while it is the one made: one made in its place later is
  // another's.
  ~PlacedFile();
  PlacedFile(const PlacedFile&) = delete;
  PlacedFile& operator=(const PlacedFile&) = delete;

  bool made() const { return mark_.inode != 0; }
  const char* path() const { return mark_.path; }

  // Which file it is, for the guard's and the end's removal; inode 0: none.
  struct Mark {
    char path[256] = "";
    dev_t device = 0;
    ino_t inode = 0;
    long long changed_ns = 0;
    mode_t mode = 0;
  };

 private:
  Mark mark_;
  int guard_ = -1;
};

// The first display number from `from` on with neither a lock nor a socket (of any kind, a
// dangling link too) in /tmp.
int free_display(int from);

// The path of display `display`'s lock: /tmp/.X<display>-lock.
std::string display_lock(int display);

// Calls `place` with the lock's path of each free display from `from` on until it says it made
// something there (another test program may take a number meanwhile): that display, or -1 when
// none of a hundred could be.
int place_at_a_free_display(int from, const std::function<bool(const std::string& lock)>& place);

// A file of `kind` placed as the lock of the first free display from `from` on where it could be
// made (another test program may take a number meanwhile), with that display's number in
// `display` when given; null when none of a hundred could be.
std::unique_ptr<PlacedFile> place_display_lock(int from, PlacedFile::Kind kind,
                                               const std::string& text = {},
                                               int* display = nullptr);

}  // namespace testsupport
