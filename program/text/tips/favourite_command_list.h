// The favourites commands of group 0x12: the table of favourite lines with their voices, its
// file, and the script's integer table beside it.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define FAVOURITE_COMMANDS(X)                                                                    \
  X(0x12003C, "fav_init", 1, cmd_fav_init, "path", "",                                                       \
    "empties the favourites and sets the file's path (-1: none)")                                \
  X(0x12003D, "favadd", 4, cmd_favadd, "number, name, voice, text", "number (-1: full)",                                                           \
    "adds a favourite numbered number (negative: the next free number) with name, voice and "    \
    "text (name 0: the current line's)")                                                         \
  X(0x12003E, "favdel", 1, cmd_favdel, "index", "1 (0: no such favourite)", "deletes favourite index; it keeps its place")            \
  X(0x12003F, "favswap", 2, cmd_favswap, "a, b", "1 (0: no such favourite)", "favourites a and b change places")                     \
  X(0x120040, "favload", 0, cmd_favload, "", "count (-1: failed)", "reads the favourites file")                            \
  X(0x120041, "favsave", 0, cmd_favsave, "", "1 or 0", "writes the favourites file")                           \
  X(0x120042, "favget", 3, cmd_favget, "index, field, slot", "value, 1 or -1",                                                           \
    "field 0 the number, 1 the flag of favourite index; 2, 3, 4 its name, voice or text into "   \
    "the slot")                                                                                  \
  X(0x120043, "favgetflag", 1, cmd_favgetflag, "index", "flag (0: none)", "the flag of favourite index")                    \
  X(0x120044, "favsetflag", 2, cmd_favsetflag, "index, value", "1 (0: no such favourite)",                                                   \
    "sets the flag of favourite index to value (a byte)")                                        \
  X(0x120045, "fav_set_path", 1, cmd_fav_set_path, "path", "", "the favourites file's path")                 \
  X(0x120046, "favsearchno", 1, cmd_favsearchno, "number", "index or -1", "the index of the favourite numbered number")   \
  X(0x120047, "fav_save_reload", 0, cmd_fav_save_reload, "", "",                                         \
    "writes the favourites file and reads it back")                                              \
  X(0x120048, "favsetmem", 2, cmd_favsetmem, "index, value", "", "sets word 0-4095 of the integer table to value")   \
  X(0x120049, "favgetmem", 1, cmd_favgetmem, "index", "value (0 outside)", "word 0-4095 of the integer table")                 \
  X(0x12004F, "favsetmax", 1, cmd_favsetmax, "count", "", "how many favourites may be added")                 \
  X(0x120084, "favaddex", 4, cmd_favaddex, "number, name, voice, text", "number (-1: full)",                                                       \
    "as favadd; a .mix voice is stored with the files of its list")
// clang-format on
