// The player's settings, the text renderer's fonts, the memory stack, the return-stack commands
// and the local date and time, of group 0x09.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h. A "variable" is a TempMemory index 0-4095.
#pragma once

// clang-format off
#define PLAYER_SETTINGS_COMMANDS(X)                                                                \
  X(0x090004, "auto_set_time", 1, cmd_auto_set_time, "speed", "",                                               \
    "sets the auto speed: how long auto mode waits after a line, in ms per character (0-100, "     \
    "larger values give 100; 50 at first)")                                                        \
  X(0x090005, "auto_get_time", 0, cmd_auto_get_time, "", "speed", "the auto speed in ms per character")         \
  X(0x090006, "set_window_mode", 1, cmd_set_window_mode, "mode", "",                                           \
    "mode 1 full screen, 0 a window; kept in the settings")                                        \
  X(0x090007, "set_skip_unread", 1, cmd_set_skip_unread, "on", "",                                           \
    "on 1: skip mode also passes text not read before")                                            \
  X(0x090008, "set_effect_enable", 1, cmd_set_effect_enable, "on", "",                                       \
    "on 1 lets screen transitions and effects run, 0 makes them end at once")                      \
  X(0x090009, "get_window_mode", 0, cmd_get_window_mode, "", "mode",                                           \
    "the window mode kept in the settings (1 full screen, 0 a window)")                            \
  X(0x09000A, "get_skip_unread", 0, cmd_get_skip_unread, "", "1 or 0",                                           \
    "whether skip mode also passes text not read before")                                          \
  X(0x09000B, "is_effect_enable", 0, cmd_is_effect_enable, "", "1 or 0",                                         \
    "whether screen transitions and effects run")                                                  \
  X(0x09000D, "get_local_date", 3, cmd_get_local_date, "year var, month var, day var", "",                                             \
    "puts the local year, month and day into three vars")                                          \
  X(0x09000E, "clear_user_memory", 0, cmd_clear_user_memory, "", "",                                       \
    "zeroes all 1024 words of UserMemory")                                                         \
  X(0x090030, "set_cursor", 3, cmd_set_cursor, "file, x, y", "",                                                     \
    "the mouse cursor from the picture file.tga with its hot spot at x, y; file 0x0FFFFFFF: "      \
    "the system arrow")                                                                            \
  X(0x090031, "set_hide_cursor_time", 1, cmd_set_hide_cursor_time, "ms", "",                                 \
    "hides the resting cursor after ms (0: never); kept in the settings")                          \
  X(0x090032, "get_hide_cursor_time", 0, cmd_get_hide_cursor_time, "", "ms",                                 \
    "the time in ms after which the resting cursor hides")                                         \
  X(0x090038, "get_date_value", 0, cmd_get_date_value, "", "yyyymmdd", "the local date as the number yyyymmdd")    \
  X(0x09003C, "get_time_value", 0, cmd_get_time_value, "", "hhmmssmmm",                                             \
    "the local time as the number hhmmss followed by three digits of ms")

// Expanded with COMMAND_ENTRY into font_command_entries in font_commands.cpp. The argc of each
// line equals the number of vm_pop calls in its handler: set_font_color pops 2 and
// set_font_mem_type pops 4, even though that handler only logs what it pops.
#define FONT_COMMANDS(X)                                                                           \
  X(0x09000F, "load_font", 1, cmd_load_font, "file", "",                                                       \
    "loads a bitmap font file (.dat when it has no extension) as the current one")                 \
  X(0x090010, "unload_font", 0, cmd_unload_font, "", "", "frees every loaded font file")                   \
  X(0x090011, "set_font_type", 1, cmd_set_font_type, "type", "",                                               \
    "type 0-3 the system faces, 4 the loaded font file")                                           \
  X(0x090013, "set_font_color", 2, cmd_set_font_color, "colour, shadow colour", "",                                             \
    "text colour and shadow colour 0x00RRGGBB of what is drawn next")                              \
  X(0x090014, "load_font_ex", 1, cmd_load_font_ex, "file", "", "loads the extra glyph font file.tga")          \
  X(0x09001B, "set_font_size", 1, cmd_set_font_size, "size", "previous size", "sets the font size in pixels")               \
  X(0x09001C, "get_font_size", 0, cmd_get_font_size, "", "size", "the font size in pixels")                    \
  X(0x09001D, "get_font_type", 0, cmd_get_font_type, "", "type", "the font type")                              \
  X(0x09001E, "set_font_effect", 1, cmd_set_font_effect, "effect", "",                                           \
    "effect 0 plain, 1 outline, 2 drop shadow, 3 thick outline")                                   \
  X(0x09001F, "get_font_effect", 0, cmd_get_font_effect, "", "effect", "the font effect")                        \
  X(0x090037, "get_font_color", 1, cmd_get_font_color, "which", "0x00RRGGBB",                                             \
    "which 0: the text colour, else the shadow colour")                                            \
  X(0x090041, "set_font_mem_type", 4, cmd_set_font_mem_type, "slot, file, text, count", "",                                       \
    "takes its values and only logs them")                                                         \
  X(0x090042, "delete_font_mem_type", 1, cmd_delete_font_mem_type, "slot", "",                                 \
    "takes its value and does nothing")                                                            \
  X(0x090043, "delete_all_font_mem_type", 0, cmd_delete_all_font_mem_type, "", "", "does nothing")

// Expanded into memory_stack_command_entries in memory_stack.cpp. The argc of each line equals its
// handler's pops, and lpush, lpop and lsize share the kChannelReturns list.
#define MEMORY_STACK_COMMANDS(X)                                                                   \
  X(0x090015, "push_memory_stack", 0, cmd_push_memory_stack, "", "",                                       \
    "saves TempMemory cells 0-255 (32 deep)")                                                      \
  X(0x090016, "pop_memory_stack", 0, cmd_pop_memory_stack, "", "",                                         \
    "restores TempMemory cells 0-255 from the last push")                                          \
  X(0x090017, "lpush", 1, cmd_lpush, "label", "", "pushes label as a return address, so that a ret goes there") \
  X(0x090018, "lpop", 1, cmd_lpop, "count", "", "drops count return addresses (0: one)")                        \
  X(0x090035, "lsize", 0, cmd_lsize, "", "count", "the number of return addresses")
// clang-format on
