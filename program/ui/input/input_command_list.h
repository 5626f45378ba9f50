// The script's input questions of group 0x09: this frame's key words, the pushed-key log, key
// cancelling, the mouse and cursor position, any key or game-pad control held now, and
// clearing the input.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h. A "variable" is a TempMemory index 0-4095, -1 for none.
#pragma once

// clang-format off
#define KEY_INPUT_COMMANDS(X)                                                                      \
  X(0x09000C, "get_mouse_pos", 2, cmd_get_mouse_pos, "x var, y var", "",                                               \
    "puts the mouse position in the game screen into x var and y var")                             \
  X(0x090012, "key_canncel", 2, cmd_key_canncel, "key mask, event mask", "",                                                   \
    "keeps the keys of the key mask and the window events of the event mask out of the input "     \
    "from now on (0, 0: none)")                                                                    \
  X(0x090019, "clear_push_key_log", 0, cmd_clear_push_key_log, "", "", "forgets the keys pushed so far")   \
  X(0x09001A, "get_push_key_log", 0, cmd_get_push_key_log, "", "key bits",                                         \
    "every key pushed since the log was cleared (key bits)")                                       \
  X(0x090020, "get_pull_key", 0, cmd_get_pull_key, "", "key bits", "the keys released this frame (key bits)")      \
  X(0x090021, "get_on_key", 0, cmd_get_on_key, "", "key bits", "the keys held this frame (key bits)")              \
  X(0x090022, "get_push_key", 0, cmd_get_push_key, "", "key bits", "the keys pushed this frame (key bits)")        \
  X(0x090023, "input_clear", 0, cmd_input_clear, "", "",                                                   \
    "forgets this frame's input and a pending advance")                                            \
  X(0x090036, "get_async_key", 1, cmd_get_async_key, "virtual key", "1 or 0",                                               \
    "whether a virtual key (195-218: the game pad) is down now; 0 while the window is inactive")   \
  X(0x09003D, "set_cursor_pos", 2, cmd_set_cursor_pos, "x, y", "", "moves the cursor to x, y of the screen")   \
  X(0x090044, "get_on_pad", 0, cmd_get_on_pad, "", "pad bits",                                                     \
    "the game pad's buttons held this frame (bits; 0 without one)")
// clang-format on
