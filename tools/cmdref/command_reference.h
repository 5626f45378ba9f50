// The command reference (docs/commands.md), made from the interpreter's own command lists.
//
// Every list that program/command_lists.h gathers becomes one section, in the order of the
// lists: a title and a paragraph (families.cpp), then one row per command with its id, the call
// with its arguments in the order `call NAME(...)` takes them, its result and the list's
// one-line description, all from the command's own row of its list. A command without argument
// names shows its argument count and fails the check. Commands without a handler (subsystems not
// built yet) are left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cmdref {

struct Command {
  uint32_t id;
  const char* name;
  int32_t argc;  // -1: not fixed
  const char* description;
  bool built;  // false: named for the assembler, no handler yet
  // Argument names in call order ("ms, flags"; "" for none) and the result ("" for none); null
  // when the row names neither.
  const char* args = nullptr;
  const char* result = nullptr;
};

struct Family {
  const char* list;  // the list macro's name, e.g. "WAIT_COMMANDS"
  std::vector<Command> commands;
};

// Every list of program/command_lists.h, in its order.
const std::vector<Family>& command_families();

// The title and paragraph of a family; a list without an entry in families.cpp gets a title
// made from its macro name and no paragraph.
struct FamilyText {
  const char* list;
  const char* title;
  const char* paragraph;
};
FamilyText family_text(const char* list);

// The whole reference of families (default: every list) as Markdown.
std::string render_reference(const std::vector<Family>& families = command_families());

// Faults that make the reference unfit, one line each: a built command with an empty
// description or without argument names, argument names that do not match the command's
// count. Empty when the reference is sound.
std::vector<std::string> reference_faults(const std::vector<Family>& families = command_families());

}  // namespace cmdref
