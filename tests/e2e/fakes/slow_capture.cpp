// Preloaded into a test program by the test of what it leaves: once a captured stream's file has
// its name in /tmp, the call that gave it the name returns only after a while, as on a busy
// machine, so that the test program is killed at that moment. It stands between the test main
// and the C library in both ways the test main may make the file: mkstemp, and a link of a file
// made without a name.
#include <unistd.h>

#include <cstring>

#include "next_definition.h"

namespace {

// Far longer than the test takes to see the file and kill the test program.
constexpr unsigned kSlowUs = 2 * 1000 * 1000;

void slow_if_a_capture(const char* path) {
  static const char kCapturePrefix[] = "/tmp/gtest_captured_stream.";
  if (std::strncmp(path, kCapturePrefix, sizeof kCapturePrefix - 1) == 0) usleep(kSlowUs);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int mkstemp(char* name_template) {
  static const auto real = fakes::next_definition<int (*)(char*)>("mkstemp");
  const int fd = real ? real(name_template) : -1;
  if (fd >= 0) slow_if_a_capture(name_template);
  return fd;
}

extern "C" __attribute__((visibility("default"))) int linkat(int from_dir, const char* from,
                                                             int to_dir, const char* to,
                                                             int flags) {
  static const auto real =
      fakes::next_definition<int (*)(int, const char*, int, const char*, int)>("linkat");
  const int linked = real ? real(from_dir, from, to_dir, to, flags) : -1;
  if (linked == 0) slow_if_a_capture(to);
  return linked;
}
