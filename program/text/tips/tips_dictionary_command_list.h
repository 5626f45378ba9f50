// The tips dictionary commands of group 0x12: load the glossary, look entries up, read and set
// their flags, sort them by reading, and sort lists of entry numbers in the integer table.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define TIPS_DICTIONARY_COMMANDS(X)                                                              \
  X(0x120052, "tips_csv_read", 2, cmd_tips_csv_read, "csv, flags", "entry count (0: failed)",                                             \
    "loads the dictionary from the CSV data file csv (key, reading and two columns per line) "   \
    "and its flags from the file flags")                                                         \
  X(0x120053, "tips_csv_get", 3, cmd_tips_csv_get, "index, field, slot", "value (0: no entry)",                                               \
    "a field of entry index: 0-3 a column appended to the slot (result its number), 4 the kana " \
    "row of its reading, 5 and 6 its two flags")                                                 \
  X(0x120054, "tips_csv_search", 1, cmd_tips_csv_search, "text", "index or -1", "the entry whose key is text")          \
  X(0x120055, "tips_sort", 0, cmd_tips_sort, "", "", "sorts the entries by their readings")              \
  X(0x120056, "tips_acc_set", 3, cmd_tips_acc_set, "index, field, value", "0 (-1: no entry)",                                               \
    "sets flag 1 (field 0 or 5) or flag 2 (field 1 or 6) of entry index to value")               \
  X(0x120057, "tips_acc_save", 0, cmd_tips_acc_save, "", "",                                             \
    "writes the flags to the file tips_csv_read named")                                          \
  X(0x1200A5, "tips_list_sort", 0, cmd_tips_list_sort, "", "",                                           \
    "sorts the lists of entry numbers in the favourites' integer table by reading")
// clang-format on
