// The save, load and slot commands of group 0x0a.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h. A slot is 0-999 ("save%03d.dat") or -1 ("continue.dat") where a command
// takes it; 1000 names PrevData for save_point and load.
#pragma once

// clang-format off
#define SAVE_COMMANDS(X)                                                                                  \
  X(0x0A0000, "save", 2, cmd_save, "slot, newest", "", "write the held snapshot to a slot; flag: make it the newest save")    \
  X(0x0A0001, "load", 1, cmd_load, "slot", "",                                                                       \
    "loads slot 0-999 or the previous data (1000) and goes on at its line; a refused load logs "       \
    "\"load error\" and the script goes on with the next instruction")                                  \
  X(0x0A0002, "save_set_title", 1, cmd_save_set_title, "text", "", "title text of the following snapshots")           \
  X(0x0A0003, "save_get_time", 4, cmd_save_get_time, "slot, hour var, minute var, second var", "", "a slot file's local time into hour, minute, second vars") \
  X(0x0A0004, "save_set_thumbnail_size", 2, cmd_save_set_thumbnail_size, "width, height", "", "thumbnail width and height")   \
  X(0x0A0005, "thumbnail_set", 4, cmd_thumbnail_set, "layer, slot, x, y", "", "draw a slot's thumbnail into a layer at x, y")      \
  X(0x0A0006, "save_get_title", 4, cmd_save_get_title, "layer, slot, x, y", "", "draw a slot's title into a layer")                            \
  X(0x0A0007, "save_set_font_size", 1, cmd_save_set_font_size, "size", "", "save font size")                          \
  X(0x0A0008, "save_get_date", 5, cmd_save_get_date, "slot, year var, month var, day var, weekday var", "", "a slot file's local date into year, month, day, weekday vars") \
  X(0x0A0009, "is_save", 1, cmd_is_save, "slot", "1 or 0", "1 when the slot's file exists and is not empty; -1 any slot")   \
  X(0x0A000A, "save_get_usermemory", 2, cmd_save_get_usermemory, "slot, index", "word (unchanged: no file)", "a UserMemory word of a slot's file")   \
  X(0x0A000B, "save_point", 1, cmd_save_point, "slot", "", "take a snapshot here; 1000 packs the held one as previous data") \
  X(0x0A000C, "save_thumbnail_mosaic_set", 1, cmd_save_thumbnail_mosaic_set, "on", "", "pixelated thumbnails")    \
  X(0x0A000D, "get_save_time_text", 5, cmd_get_save_time_text, "layer, slot, x, y, format", "",                                           \
    "draws a slot file's time into a layer at x, y: format 0 hh:mm:ss, 1 with kanji, 2 hh:mm, 3 hh "  \
    "and mm with kanji")                                                                                \
  X(0x0A000E, "get_save_date_text", 5, cmd_get_save_date_text, "layer, slot, x, y, format", "",                                           \
    "draws a slot file's date into a layer at x, y: format 0 year/mm/dd, 1 with the weekday")          \
  X(0x0A000F, "save_set_text_rect", 2, cmd_save_set_text_rect, "width, height", "", "save text rectangle width and height")   \
  X(0x0A0010, "get_save_text", 4, cmd_get_save_text, "layer, slot, x, y", "", "draw a slot's save text into a layer")                        \
  X(0x0A0011, "get_new_savefile", 0, cmd_get_new_savefile, "", "slot or -1", "the newest save slot, -1 none")               \
  X(0x0A0015, "save_set_text", 1, cmd_save_set_text, "text", "", "save text of the following saves")                   \
  X(0x0A0016, "thumbnail_renew", 0, cmd_thumbnail_renew, "", "", "take a new screen thumbnail now")               \
  X(0x0A0017, "save_set_font_type", 1, cmd_save_set_font_type, "type", "", "save font type")                          \
  X(0x0A0018, "set_load_after_process", 1, cmd_set_load_after_process, "label", "", "label a load runs first, -1 none") \
  X(0x0A0019, "save_system_data", 0, cmd_save_system_data, "", "", "write system.dat and access.dat now")         \
  X(0x0A001A, "save_set_font_effect", 1, cmd_save_set_font_effect, "effect", "", "save font effect")                    \
  X(0x0A001B, "save_set_font_color", 2, cmd_save_set_font_color, "colour, shadow colour", "", "save font colour and shadow colour")   \
  X(0x0A001C, "delete_file", 1, cmd_delete_file, "slot", "1 or 0", "delete a slot's file")                                  \
  X(0x0A001D, "move_file", 2, cmd_move_file, "slot a, slot b", "1 (both had files) or 0", "swap the files of slots A and B")                           \
  X(0x0A001E, "copy_file", 2, cmd_copy_file, "destination, source", "1 or 0", "copy the source slot's file over the destination's")        \
  X(0x0A001F, "load_thumbnail", 1, cmd_load_thumbnail, "file", "", "thumbnail from an image file; 0x0FFFFFFF screen again")      \
  X(0x0A0020, "save_lock", 2, cmd_save_lock, "slot, value", "", "write a slot file's lock word, keeping its time")          \
  X(0x0A0021, "is_save_lock", 1, cmd_is_save_lock, "slot", "lock word (0: none)", "a slot file's lock word, 0 none")                     \
  X(0x0A0022, "is_prev_data", 0, cmd_is_prev_data, "", "1 or 0", "1 when previous data is held")                        \
  X(0x0A0023, "save_point_clear", 0, cmd_save_point_clear, "", "", "drop the held snapshot and previous data")    \
  X(0x0A0024, "save_point_lock", 1, cmd_save_point_lock, "on", "", "no snapshots while on")                         \
  X(0x0A0025, "history_file_save", 0, cmd_history_file_save, "", "", "write the held snapshot as the next history file") \
  X(0x0A0026, "history_load", 1, cmd_history_load, "number", "-1 loaded, 0 not", "load a history file: -1 loaded, 0 not")               \
  X(0x0A0027, "is_history_file", 1, cmd_is_history_file, "number", "1 or 0", "1 when the history file exists")              \
  X(0x0A0028, "histsave_get_usermemory", 2, cmd_histsave_get_usermemory, "number, index", "word (unchanged: no file)", "a UserMemory word of a history file")
// clang-format on
