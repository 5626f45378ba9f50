// The INI profile commands of group 0x12.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// X-macro of the four INI profile commands, 0x120024 to 0x120027; ini_profile.cpp expands it with
// COMMAND_ENTRY into kIniCommands. Each argc equals the operands its handler pops, in the order of
// the args field. The two reads look in the save folder and then the program folder; the two
// writes go to the save folder only.
#define INI_COMMANDS(X)                                                                        \
  X(0x120024, "get_private_profile_string", 5, cmd_get_private_profile_string,                 \
    "section, key, default, slot, file", "length (-1: not a slot)",                            \
    "reads a text from an INI file of the save or program folder into the slot (default when " \
    "missing)")                                                                                \
  X(0x120025, "get_private_profile_int", 4, cmd_get_private_profile_int,                       \
    "section, key, default, file", "number",                                                   \
    "reads a number from an INI file of the save or program folder (default when missing)")    \
  X(0x120026, "write_private_profile_string", 4, cmd_write_private_profile_string,             \
    "section, key, text, file", "1 or 0",                                                      \
    "writes a quoted text to an INI file in the save folder")                                  \
  X(0x120027, "write_private_profile_int", 4, cmd_write_private_profile_int,                   \
    "section, key, number, file", "1 or 0", "writes a number to an INI file in the save folder")
