// The build scripts as a newcomer runs them, with stand-ins for cmake, apt-get and sudo put first
// on PATH: each stand-in prints how it was called, so a test sees what the script asked for
// and what it let through to the terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// A folder of stand-in programs that print their name and arguments.
std::string stand_ins(const testsupport::TempDir& dir) {
  for (const char* name : {"cmake", "apt-get", "sudo"}) {
    const std::string path = dir / name;
    testsupport::write_file(path, std::string("#!/bin/sh\necho \"") + name + " $*\"\n" +
                                      (std::string(name) == "sudo" ? "exec \"$@\"\n" : ""));
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  return dir.path() + ":" + std::getenv("PATH");
}

TEST(Scripts, BuildTakesItsParallelJobsFromJobs) {
  testsupport::TempDir dir;
  const std::string path = stand_ins(dir);
  std::string processors = testsupport::run_program("/usr/bin/nproc", {}).output;
  processors.erase(processors.find_last_not_of('\n') + 1);
  const struct {
    const char* jobs;  // nullptr: unset
    std::string expected;
  } kCases[] = {{"JOBS=3", "--parallel 3"}, {nullptr, "--parallel " + processors}};
  for (const auto& c : kCases) {
    // env drops a JOBS of the test's own environment first.
    std::vector<std::string> args = {"-u", "JOBS"};
    if (c.jobs) args.push_back(c.jobs);
    for (const std::string& a :
         {std::string("/bin/bash"), std::string(VELMORA_SOURCE_DIR) + "/scripts/build.sh",
          dir / "out"}) {
      args.push_back(a);
    }
    const auto run = testsupport::run_program("/usr/bin/env", args, {}, {{"PATH", path}});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("cmake --build " + (dir / "out") + " " + c.expected),
              std::string::npos)
        << run.output;
  }
}

// apt's progress reaches the terminal: on a fresh machine the download is the long wait.
TEST(Scripts, SetupShowsAptsOutput) {
  testsupport::TempDir dir;
  auto run =
      testsupport::run_program("/bin/bash", {std::string(VELMORA_SOURCE_DIR) + "/scripts/setup.sh"},
                               {}, {{"PATH", stand_ins(dir)}});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("apt-get update"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("apt-get install -y --no-install-recommends"), std::string::npos)
      << run.output;
}

}  // namespace
