// The commands of group 0x02 that set up the text window and the text renderer, switch page
// mode, redraw the line, read and set read marks, and answer questions about the current line.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define TEXT_SETTINGS_COMMANDS(X)                                                                  \
  X(0x020003, "text_hide", 1, cmd_text_hide, "flag", "",                                                       \
    "hides the window and the choices (not while skipping); flag 1 lets a frame pass")             \
  X(0x020004, "_text_show", 1, cmd_text_show, "flag", "",                                                      \
    "shows the window and the choices (not while skipping); flag 1 lets a frame pass")             \
  X(0x020005, "text_set_btn", 1, cmd_text_set_btn, "group", "",                                                 \
    "binds button group 0-15 to the window (-1 none): shown and hidden with it")                   \
  X(0x020008, "text_clear", 0, cmd_text_clear, "", "", "clears the window's name, message and page")       \
  X(0x020009, "text_set_time", 1, cmd_text_set_time, "speed", "",                                               \
    "sets the player's message speed: ms per character (0-100, larger values give 100)")           \
  X(0x02000A, "text_get_time", 0, cmd_text_get_time, "", "speed",                                               \
    "the player's message speed in ms per character")                                              \
  X(0x02000B, "text_window_set_alpha", 2, cmd_text_window_set_alpha, "alpha, keep", "",                               \
    "sets the alpha (0-255) of the base image; keep 1 stores it with the player's settings")       \
  X(0x02000C, "text_voice_play", 1, cmd_text_voice_play, "loop", "",                                           \
    "plays the current line's voice again, also one the voice-info records kept silent; loop 1: "  \
    "over and over")                                                                               \
  X(0x02000D, "text_advance", 0, cmd_text_advance, "", "", "the next text update counts as a click")       \
  X(0x02000E, "text_set_icon_animation_time", 2, cmd_text_set_icon_animation_time, "icon, ms", "",                 \
    "ms per cell of waiting icon 0-2 (click, skip, auto)")                                         \
  X(0x020015, "is_text_visible", 0, cmd_is_text_visible, "", "1 or 0", "whether the window is shown")            \
  X(0x020017, "enable_voice_cut", 1, cmd_enable_voice_cut, "flag", "",                                         \
    "flag 1: the line voices stop when a line ends and when a line has no voice")                  \
  X(0x020018, "is_voice_cut", 0, cmd_is_voice_cut, "", "1 or 0", "whether voices are cut at the end of a line")  \
  X(0x020019, "text_time_check_create", 5, cmd_text_time_check_create, "text, x, y, width, height", "",                             \
    "shows text at x, y in a width x height area, revealed again and again at the player's "       \
    "message speed (for a settings screen)")                                                       \
  X(0x02001A, "text_time_check_release", 0, cmd_text_time_check_release, "", "",                           \
    "ends the sample text")                                                                        \
  X(0x02001B, "text_time_check_clear", 0, cmd_text_time_check_clear, "", "",                               \
    "hides the sample's pixels while it reveals")                                                  \
  X(0x02001C, "text_set_color", 4, cmd_text_set_color, "entry, name, colour, shadow colour", "",                                             \
    "name-colour entry 0-15: lines spoken by name are drawn in colour with shadow colour "         \
    "(0xRRGGBB); kept with the player's settings")                                                 \
  X(0x02001D, "text_redraw", 0, cmd_text_redraw, "", "", "draws the current line again, whole")            \
  X(0x02001E, "set_text_mode", 1, cmd_set_text_mode, "mode", "",                                               \
    "mode 0 the line window, 1 page mode (lines add up on a page), 2 the line window without a "   \
    "name")                                                                                        \
  X(0x02001F, "text_init_visualnovelmode", 4, cmd_text_init_visualnovelmode, "x, y, width, height", "",                       \
    "the page-mode area at x, y, width x height")                                                  \
  X(0x020020, "text_set_icon_mode", 1, cmd_text_set_icon_mode, "mode", "",                                     \
    "mode 0: the waiting icons at their own places, 1: after the text")                            \
  X(0x020021, "text_vn_br", 0, cmd_text_vn_br, "", "", "a line break on the page")                         \
  X(0x020023, "text_get_current", 3, cmd_text_get_current, "name slot, voice slot, text slot", "1 (0: not slots)",                                         \
    "copies the current speaker name, voice name and message into three string slots (0 and an "   \
    "internal error when one is no slot)")                                                         \
  X(0x02002F, "text_animation_set_mode", 3, cmd_text_animation_set_mode, "type, fade, space skip", "",                           \
    "how text reveals: type 0 a wipe, else glyph by glyph; fade 1 soft edges; space skip 1 "       \
    "blanks take no time")                                                                         \
  X(0x020031, "text_set_paint_color", 1, cmd_text_set_paint_color, "colour", "previous colour",                                 \
    "the colour 0xAARRGGBB that clears the text sprites")                                          \
  X(0x020032, "text_set_line_interval", 3, cmd_text_set_line_interval, "interval, width offset, height offset", "previous interval",                             \
    "the gap between lines in pixels; width offset and height offset widen the drawn text's "      \
    "rectangle (the width offset also moves a waiting icon placed after the text)")                \
  X(0x020035, "text_is_read", 1, cmd_text_is_read, "text", "nonzero or 0",                                                 \
    "whether text has been shown before (nonzero: the bit of its read flag)")                      \
  X(0x020036, "text_set_read", 1, cmd_text_set_read, "text", "", "marks text as shown before")                 \
  X(0x020037, "text_set_external", 1, cmd_text_set_external, "flag", "previous flag", "flag 1 hides the waiting icons")     \
  X(0x020038, "text_set_read_state", 1, cmd_text_set_read_state, "flag", "previous flag",                                   \
    "sets whether the current line counts as read")                                                \
  X(0x020039, "text_clear_buffer", 0, cmd_text_clear_buffer, "", "", "empties the message and save text")  \
  X(0x02003A, "enable_text_click_advance", 1, cmd_enable_text_click_advance, "flag", "",                       \
    "flag 1: a click that completes the reveal also ends the line")                                \
  X(0x02003B, "is_text_click_advance", 0, cmd_is_text_click_advance, "", "1 or 0",                               \
    "whether a click that completes the reveal also ends the line")                                \
  X(0x02003C, "text_set_pitch", 1, cmd_text_set_pitch, "pitch", "previous pitch",                                             \
    "extra pixels of advance after each character")                                                \
  X(0x02003D, "text_set_wrap_flag", 1, cmd_text_set_wrap_flag, "flag", "previous flag",                                     \
    "flag 1: a line breaks before a character that would not fit whole; 0: once the pen "          \
    "reaches the edge")                                                                            \
  X(0x020040, "text_get_mode", 0, cmd_text_get_mode, "", "mode word",                                               \
    "the wait state word of the line (0 when no line waits)")                                      \
  X(0x020041, "text_wait_clear", 0, cmd_text_wait_clear, "", "", "ends the line's wait state")             \
  X(0x020042, "text_set_read_color", 3, cmd_text_set_read_color, "on, colour, shadow colour", "",                                   \
    "on 1: lines read before are drawn in colour with shadow colour")                              \
  X(0x020043, "text_init_ex", 4, cmd_text_init_ex, "char size, width, height, ruby size", "",                                                 \
    "changes the window's char size, width, height and ruby size")
// clang-format on
