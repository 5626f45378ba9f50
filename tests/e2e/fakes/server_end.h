// Ends a display server from inside a preloaded fake, as a logout or a crash ends it: at once,
// and back only once it has gone (its connections closed with it).
#pragma once

#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace fakes {

// SIGKILLs the process and waits until it has ended (gone, or a zombie its parent reaps later).
inline void end_server(int pid) {
  kill(pid, SIGKILL);
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  for (int i = 0; i < 1000; ++i) {
    std::ifstream in(stat);
    std::string id, name, state;
    if (!(in >> id >> name >> state) || state == "Z") return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace fakes
