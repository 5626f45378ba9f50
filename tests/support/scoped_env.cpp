#include "support/scoped_env.h"

#include <cstdlib>

namespace testsupport {
namespace {

void set(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

}  // namespace

ScopedEnv::ScopedEnv(const std::map<std::string, std::optional<std::string>>& vars) {
  for (const auto& [name, value] : vars) {
    const char* before = std::getenv(name.c_str());
    before_[name] = before ? std::optional<std::string>(before) : std::nullopt;
    set(name, value);
  }
}

ScopedEnv::~ScopedEnv() {
  for (const auto& [name, value] : before_) set(name, value);
}

}  // namespace testsupport
