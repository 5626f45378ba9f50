// A temporary folder that is removed with everything in it when the object goes away, or, when
// the test program is ended first (even killed, with every process below it, as ctest's
// time-out does), by a guard of its own (beside.h): the guard makes the folder and removes it,
// so no moment of the test program's end leaves it behind.
#pragma once

#include <memory>
#include <string>

namespace testsupport {

class Guard;

class TempDir {
 public:
  // A new folder velmora-test-XXXXXX in the temporary folder (TMPDIR, /tmp when none is set).
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path()/relative
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
  std::unique_ptr<Guard> guard_;
};

// Writes bytes to a file, creating its folders; fails the test on error.
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);

}  // namespace testsupport
