// A file that a test puts in a shared folder where others look for it: a display's lock or
// socket in /tmp, as anyone may make one (a FIFO, a lock of another's, a file in a killed
// server's place). X servers that look for a free display climb past a number whose lock or
// socket is there, so the file must not outlive the test, whatever ends the test program.
//
// A guard process of its own (beside.h) makes the file, holds it open and removes it: at the
// PlacedFile's end, or once the test program is gone, even killed with every process below it,
// which no handler sees.
// Since the guard is there before the file and goes only after it, no moment of the test
// program's end leaves the file behind. Held open, the file keeps its inode number while it
// stands, even once it has been removed or replaced by another: so a file made in its place
// later is told apart by that number alone, whatever the file system's clock, and is left as
// another's. Only a file the test made itself is taken on: where something is there already
// (another test program's, which may take the same number at the same time), nothing is made
// and nothing is removed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "support/beside.h"

namespace testsupport {

class PlacedFile {
 public:
  enum class Kind { kRegular, kFifo, kLink, kFolder };
  enum class Where {
    // Made only where nothing is: never over another's file, never through a link.
    kWhereNothingIs,
    // A regular file made beside the path under a name of its own and renamed over what is at
    // the path, at once: for a test that puts a file of its own in the place of one it knows,
    // without a moment in which the path is free for another test program to take.
    kInPlaceOfWhatIsThere,
  };

  // Makes a file of `kind` at `path`: a regular file that holds `text`, a FIFO, a link to
  // `text`, or a folder. made() tells whether it was made.
  PlacedFile(const std::string& path, Kind kind, const std::string& text = {},
             Where where = Where::kWhereNothingIs);
  // Removes the file while it is the one made: one made in its place later is another's.
  ~PlacedFile();
  PlacedFile(const PlacedFile&) = delete;
  PlacedFile& operator=(const PlacedFile&) = delete;

  bool made() const { return guard_ && guard_->running(); }
  const std::string& path() const { return path_; }
  // The guard's pid (-1 when nothing was made): the file is gone, or left as another's, once
  // the guard has ended.
  int guard() const { return guard_ ? guard_->pid() : -1; }

 private:
  std::string path_;
  // A forked copy of the test program leaves the guard to the test program.
  std::unique_ptr<Guard> guard_;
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
