// The tips-word commands of group 0x02: the hook labels, and the words the renderer recorded
// in the current messages (their text parts and geometry), their colours and the hook state.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define TIPS_COMMANDS(X)                                                                         \
  X(0x020024, "tips_set_process", 2, cmd_tips_set_process, "begin, end", "",                                       \
    "labels (0: none) the text wait runs as subroutines: begin while a line with tips words "    \
    "waits, end when the wait ends; forgets the recorded words")                                 \
  X(0x020025, "tips_get_last_index", 0, cmd_tips_get_last_index, "", "index",                                 \
    "the index of the newest tips word (0 when there is none)")                                  \
  X(0x020026, "tips_get_str", 3, cmd_tips_get_str, "index, slot, part", "the word's key N (0: refused)",                                               \
    "copies part 0 (the whole word), 1 or 2 (its halves when wrapped) of tips word index into "  \
    "a string slot")                                                                             \
  X(0x020027, "tips_get_param", 2, cmd_tips_get_param, "index, field", "value (0: no such word)",                                           \
    "a value of tips word index: 0 its key N, 1-8, 10 and 11 its place and size on the message " \
    "sprite, 9 whether it wraps, 12 the char size, 13-17 the window's x, y, name x, name y and " \
    "ruby size, 18-20 font type, size and effect")                                               \
  X(0x020028, "tips_reset", 0, cmd_tips_reset, "", "", "forgets the recorded tips words")                \
  X(0x020029, "tips_search", 1, cmd_tips_search, "slot", "index or -1",                                                 \
    "the newest tips word whose text equals the slot's")                                         \
  X(0x02002A, "tips_set_color", 2, cmd_tips_set_color, "colour, shadow colour", "",                                           \
    "draws tips words in colour with shadow colour (colour -1: in the line's colours)")          \
  X(0x02002B, "tips_stop", 0, cmd_tips_stop, "", "",                                                     \
    "the begin label is not run again until the next tips word")                                 \
  X(0x02002C, "tips_get_flag", 0, cmd_tips_get_flag, "", "1 or 0", "whether a tips label runs now")            \
  X(0x02002D, "tips_init", 0, cmd_tips_init, "", "",                                                     \
    "forgets every tips setting and word, the colours too")                                      \
  X(0x02002E, "tips_pause", 0, cmd_tips_pause, "", "flag before", "switches the running flag of the tips labels")
// clang-format on
