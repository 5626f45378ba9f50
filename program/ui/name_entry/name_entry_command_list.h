// The player-name commands of group 0x12.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define NAME_ENTRY_COMMANDS(X)                                                                     \
  X(0x120002, "is_playername", 0, cmd_is_playername, "", "1 or 0",                                               \
    "whether the last accepted name differed from the one before")                                 \
  X(0x120016, "player_name_set_begin", 7, cmd_player_name_set_begin, "name, max chars, x, y, w, h, font size", "",                               \
    "opens the name box at x, y, w x h in font size, holding name (at most max chars)")            \
  X(0x120017, "player_name_set_end", 0, cmd_player_name_set_end, "", "",                                   \
    "closes the name box; an accepted entry becomes the player name")                              \
  X(0x120018, "player_name_set_check", 0, cmd_player_name_set_check, "", "1 or 0",                               \
    "checks the entry in the box: 1 accepted, 0 refused (the box gets the old name back and "      \
    "beeps)")                                                                                      \
  X(0x120019, "player_name_relayout", 0, cmd_player_name_relayout, "", "",                                 \
    "places the box again after the window changed its size")                                      \
  X(0x12001A, "player_name_reset", 0, cmd_player_name_reset, "", "",                                       \
    "puts the current player name back into the box")                                              \
  X(0x12001B, "player_name_set_direct", 1, cmd_player_name_set_direct, "name", "",                             \
    "sets the player name without a box")                                                          \
  X(0x1200A4, "player_name_get_str", 1, cmd_player_name_get_str, "slot", "0 (-1: not a slot)",                                   \
    "copies the player name into a string slot")
// clang-format on
