#include "support/fifo_trap.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <utility>

namespace testsupport {
namespace {

// How often the write end is opened once the bound has passed.
constexpr int kOpenEveryMs = 50;

}  // namespace

FifoTrap::FifoTrap(std::string path, int bound_ms)
    : path_(std::move(path)), placed_(path_, PlacedFile::Kind::kFifo) {
  if (placed_.made()) watcher_ = std::thread([this, bound_ms] { watch(bound_ms); });
}

FifoTrap::~FifoTrap() {
  if (watcher_.joinable()) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_all();
    watcher_.join();
  }
}

void FifoTrap::watch(int bound_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (done_changed_.wait_for(lock, std::chrono::milliseconds(bound_ms), [this] { return done_; }))
    return;
  while (!done_) {
    // Without waiting, the write end opens only while a reader has the FIFO open: one that
    // waits in its open comes back from it, and reads the end of the file.
    const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      waited_on_ = true;
      close(fd);
    }
    done_changed_.wait_for(lock, std::chrono::milliseconds(kOpenEveryMs), [this] { return done_; });
  }
}

std::unique_ptr<FifoTrap> place_fifo_trap_as_a_lock(int from, int* display) {
  std::unique_ptr<FifoTrap> fifo;
  *display = place_at_a_free_display(from, [&](const std::string& lock) {
    fifo = std::make_unique<FifoTrap>(lock);
    return fifo->made();
  });
  return *display < 0 ? nullptr : std::move(fifo);
}

}  // namespace testsupport
