// A file that a test puts in a shared folder where others look for it: a display's lock or
// socket in /tmp, as anyone may make one (a FIFO, a lock of another's, a file in a killed
// server's place). X servers that look for a free display climb past a number whose lock or
// socket is there, so the file must not outlive the test, whatever ends the test program: a
// guard process of its own (process_group.h) removes it once the test program is gone, even
// killed, which no handler sees.
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

class PlacedFile {
 public:
  // Takes on what is at `path` now (the test has just made it, of any kind: a regular file, a
  // FIFO, a link, a folder), and that alone: one made in its place later is another's. Nothing
  // there: nothing to do.
  explicit PlacedFile(const std::string& path);
  // Ends the guard and removes the file while it is the one taken on.
  ~PlacedFile();
  PlacedFile(const PlacedFile&) = delete;
  PlacedFile& operator=(const PlacedFile&) = delete;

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

}  // namespace testsupport
