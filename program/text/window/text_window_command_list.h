// The commands of group 0x02 that create, dress and release the text window.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define TEXT_WINDOW_COMMANDS(X)                                                                   \
  X(0x020000, "text_init", 8, cmd_text_init, "char size, x, y, width, height, name x, name y, ruby size", "",                                                      \
    "makes the message window, hidden until its first line; for a 1280 x 720 screen "             \
    "text_init(24, 56, 520, 1168, 160, 56, 482, 0) writes 24-pixel text in a 1168 x 160 area "    \
    "at 56, 520 with the name at 56, 482 and no ruby band")                                       \
  X(0x020001, "text_set_icon", 4, cmd_text_set_icon, "icon, file, x, y", "",                                              \
    "loads waiting icon 0-2 (click, skip, auto) from file at x, y")                               \
  X(0x020006, "text_uninit", 0, cmd_text_uninit, "", "", "releases the message window and its pictures")  \
  X(0x020007, "text_set_rect", 5, cmd_text_set_rect, "image, width, height, cell width, cell height", "",                                              \
    "the source size and cell size of the base image (image 0) or of icon 1-3")                   \
  X(0x020016, "text_set_base", 4, cmd_text_set_base, "file, x, y, keep", "",                                              \
    "loads the window's base image from file at x, y; keep 1 makes it the base image kept in "    \
    "the settings")                                                                               \
  X(0x020033, "text_set_priority", 1, cmd_text_set_priority, "priority", "",                                      \
    "the render priority of message, name and page sprites made from now on (4867 at start)")
// clang-format on
