#include "cli/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace toolcli {
namespace {

// "-" alone names standard output; "-5" is a number.
bool is_option(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
}

}  // namespace

std::optional<int> answer_options(int argc, char** argv, const char* usage,
                                  std::initializer_list<std::string_view> options) {
  const char* unknown = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (!is_option(arg)) continue;
    bool known = false;
    for (std::string_view o : options) known = known || arg == o;
    if (!known && !unknown) unknown = argv[i];
  }
  // Help anywhere wins over an unknown option, so `tool --bogus --help` still explains itself.
  if (!unknown) return std::nullopt;
  std::string_view tool = argc > 0 ? argv[0] : "";
  tool = tool.substr(tool.find_last_of('/') + 1);
  std::fprintf(stderr, "%.*s: unknown option %s\n", static_cast<int>(tool.size()), tool.data(),
               unknown);
  return usage_error(usage);
}

int usage_error(const char* usage) {
  std::fputs(usage, stderr);
  return 2;
}

std::optional<int> whole_number(const char* text, int min, int max) {
  // strtol alone would also take leading blanks and a '+'.
  if (!text || !(*text == '-' || (*text >= '0' && *text <= '9'))) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || errno == ERANGE || value < min || value > max) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace toolcli
