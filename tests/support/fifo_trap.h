// A FIFO where a test's code may read a file, as anyone may make one in /tmp (at a display's
// lock, say). A plain open of it for reading waits for a writer for good: so that a reader that
// does so fails the test instead of hanging it, the FIFO's write end is opened now and then once
// the bound has passed, which lets such a reader go on, and the trap tells that it had to. The
// FIFO goes with the trap, or with the test program (placed_file.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "support/placed_file.h"

namespace testsupport {

class FifoTrap {
 public:
  // Makes the FIFO at `path` where nothing is there yet (made() tells whether it could).
  explicit FifoTrap(std::string path, int bound_ms = 20000);
  // Removes the FIFO while it is the one made.
  ~FifoTrap();
  FifoTrap(const FifoTrap&) = delete;
  FifoTrap& operator=(const FifoTrap&) = delete;

  bool made() const { return placed_.made(); }
  // True once a reader waited on the FIFO past the bound.
  bool waited_on() const { return waited_on_.load(); }

 private:
  void watch(int bound_ms);

  std::string path_;
  PlacedFile placed_;
  std::atomic<bool> waited_on_{false};
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  std::thread watcher_;
};

// A FIFO trap as the lock of the first free display from `from` on where it could be made
// (another test program may take a number meanwhile), with that display in `display`; null when
// none of a hundred could be.
std::unique_ptr<FifoTrap> place_fifo_trap_as_a_lock(int from, int* display);

}  // namespace testsupport
