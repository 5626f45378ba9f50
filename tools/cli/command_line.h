// The command line as every build-time tool reads it. `--help` and `-h` print the tool's usage
// on standard output and end it with 0 before it reads or writes anything; an option the tool
// does not know prints the usage on standard error and ends it with 2, the code of a usage
// error. A lone "-" (standard output, for the tools that write there) and negative numbers are
// operands, not options.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

namespace toolcli {

// Looks at the arguments before the tool acts on them. Returns the code main ends with when
// they ask for the usage or hold an unknown option (the usage printed where it belongs);
// nothing when the tool goes on. `options` are the tool's own options, besides --help and -h.
std::optional<int> answer_options(int argc, char** argv, const char* usage,
                                  std::initializer_list<std::string_view> options = {});

// Prints the usage on standard error and returns 2: arguments of the wrong number or form.
int usage_error(const char* usage);

// The whole decimal number `text` (a leading '-' allowed) when it lies in [min, max]; nothing
// for anything else ("12px", "", a number out of range).
std::optional<int> whole_number(const char* text, int min, int max);

}  // namespace toolcli
