// The backlog commands of group 0x0e: the history window (open, scroll, per-frame update,
// close), its layout and buttons, and the queries of the backlog's lines.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define BACKLOG_COMMANDS(X)                                                                        \
  X(0x0E0000, "history_init", 9, cmd_history_init, "name x, name y, text x, text y, mark x, mark y, spacing, colour, hover colour", "",                                                 \
    "lays out each shown line: name, text and voice mark offsets, spacing between lines, text "    \
    "colour normal and under the pointer (0xRRGGBB); empties the backlog's lines")                 \
  X(0x0E0001, "history_begin", 0, cmd_history_begin, "", "",                                               \
    "opens the history window at the newest line")                                                 \
  X(0x0E0002, "history_end", 0, cmd_history_end, "", "", "closes the history window")                      \
  X(0x0E0003, "history_get_count", 0, cmd_history_get_count, "", "count",                                       \
    "the number of backlog lines (at most 128)")                                                   \
  X(0x0E0004, "history_set_pos", 1, cmd_history_set_pos, "start", "",                                           \
    "scrolls the window so that line start (0 the newest) comes first")                            \
  X(0x0E0005, "history_get_height", 0, cmd_history_get_height, "", "pixels",                                     \
    "the height in pixels of the lines laid out")                                                  \
  X(0x0E0006, "history_update", 0, cmd_history_update, "", "",                                             \
    "call each frame while the window is open: hover colours, and a click on a line plays its "    \
    "voice again")                                                                                 \
  X(0x0E0007, "history_get_pos", 0, cmd_history_get_pos, "", "line", "the window's first line")                \
  X(0x0E0008, "history_get_max_pos", 0, cmd_history_get_max_pos, "", "line",                                   \
    "the largest first line that still fills the window")                                          \
  X(0x0E0009, "history_get_page_count", 0, cmd_history_get_page_count, "", "count",                             \
    "the number of lines the window shows")                                                        \
  X(0x0E000A, "history_set_rect", 4, cmd_history_set_rect, "left, top, right, bottom", "",                                         \
    "the area the lines fill (the whole screen after history_init)")                               \
  X(0x0E000B, "history_clear", 0, cmd_history_clear, "", "", "empties the backlog")                        \
  X(0x0E000C, "history_set", 1, cmd_history_set, "file", "",                                                   \
    "the picture of the mark shown beside voiced lines")                                           \
  X(0x0E000D, "history_set_face", 3, cmd_history_set_face, "on, x, y", "",                                         \
    "on 1 gives lines a face button at x, y from the line")                                        \
  X(0x0E000E, "history_face_enable", 1, cmd_history_face_enable, "flag", "",                                   \
    "flag 0: new lines get no face button")                                                        \
  X(0x0E000F, "history_set_btn", 3, cmd_history_set_btn, "group, file, label", "",                                           \
    "the face buttons' button group (its hover and click sounds), their sound file "               \
    "(0x0FFFFFFF: none; 0 is File.dat's first entry) and the label a click runs")                  \
  X(0x0E0010, "history_release_btn_sound", 0, cmd_history_release_btn_sound, "", "",                       \
    "releases the face buttons' sounds")                                                           \
  X(0x0E0011, "history_set_face_call", 1, cmd_history_set_face_call, "label", "",                               \
    "the label a click on a face button runs")                                                     \
  X(0x0E0012, "history_set_face_sound", 1, cmd_history_set_face_sound, "file", "",                             \
    "loads the sound file of the face buttons (0 or 0x0FFFFFFF: none)")                            \
  X(0x0E0013, "history_set_face_sound_release", 0, cmd_history_set_face_sound_release, "", "",             \
    "releases the face buttons' sound")                                                            \
  X(0x0E0014, "history_get_text", 4, cmd_history_get_text, "line, name slot, voice slot, text slot", "script point (0: not slots)",                                         \
    "copies line 0-127's name, voice and text into three string slots")                            \
  X(0x0E0015, "history_get_hist_no", 1, cmd_history_get_hist_no, "line", "number or -1",                                   \
    "the number of line 0-127's history snapshot (-1: none)")                                      \
  X(0x0E0016, "history_set_jump_btn", 5, cmd_history_set_jump_btn, "group, file, click, hover, jump", "",                                 \
    "with history snapshots on: each line gets a jump button of group from the image file, "       \
    "with click and hover labels; after the jump the script runs label jump")                      \
  X(0x0E0017, "history_clear_jump_btn", 0, cmd_history_clear_jump_btn, "", "", "lines get no jump button") \
  X(0x0E0018, "history_save_enable", 3, cmd_history_save_enable, "on, x, y", "",                                   \
    "on 1 takes a history snapshot at each line, so that the player can jump back to it; jump "    \
    "buttons at x, y from the line")                                                               \
  X(0x0E0019, "history_set_entry_image", 4, cmd_history_set_entry_image, "on, file, x, y", "",                           \
    "on 1 draws the image file behind each line at x, y from it")
// clang-format on
