// Environment variables set (a value) or unset (no value) while the object lives, and put back
// as they were when it goes.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace testsupport {

class ScopedEnv {
 public:
  explicit ScopedEnv(const std::map<std::string, std::optional<std::string>>& vars);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> before_;
};

}  // namespace testsupport
