// The commands of group 0x12 that talk to the player through dialogs of their own: free-text
// entry, the name-and-line entry, the message box and the file dialogs; and the posting service
// that this system does not support.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h. A string slot reference is 0x10000000 | slot, slot 0-15.
#pragma once

// clang-format off
#define DIALOG_COMMANDS(X)                                                                         \
  X(0x120029, "is_tweet", 0, cmd_is_tweet, "", "0", "not supported (an internal error)")                    \
  X(0x12002A, "twitter", 2, cmd_twitter, "unused, unused", "", "not supported (an internal error)")                      \
  X(0x12002C, "edit", 4, cmd_edit, "slot, caption, initial text, maximum", "1 after OK, 0",                                                                 \
    "a text-entry dialog with caption and initial text; after OK the text, cut to maximum "        \
    "bytes, goes into the slot")                                                                   \
  X(0x12004A, "result_tweet", 0, cmd_result_tweet, "", "-1", "not supported (an internal error)")            \
  X(0x12004B, "get_tweet_key", 2, cmd_get_tweet_key, "unused, unused", "", "not supported (an internal error)")          \
  X(0x12004C, "set_tweet_key", 2, cmd_set_tweet_key, "unused, unused", "", "not supported (an internal error)")          \
  X(0x12004E, "tweet_authorize", 0, cmd_tweet_authorize, "", "", "not supported (an internal error)")      \
  X(0x120085, "message_box", 3, cmd_message_box, "text, caption, flags", "1 OK, 2 cancel, 6 yes, 7 no",                                                   \
    "a message box with text and caption; flags 0 OK, 1 OK and cancel, 3 yes, no and cancel, 4 "   \
    "yes and no, plus 0x10-0x40 an icon")                                                          \
  X(0x120088, "open_file_dialog", 5, cmd_open_file_dialog, "extension, title, file name, flags, folder", "1 chosen, 0 cancelled",                                         \
    "the file browser for a file to open, showing files of extension, from the documents "         \
    "folder; get_file_dialog_path gives the choice")                                               \
  X(0x120089, "save_file_dialog", 5, cmd_save_file_dialog, "extension, title, file name, flags, folder", "1 chosen, 0 cancelled",                                         \
    "the file browser for a file to save (flags 2: ask before replacing one); "                    \
    "get_file_dialog_path gives the choice")                                                       \
  X(0x12008A, "get_file_dialog_path", 1, cmd_get_file_dialog_path, "slot", "",                                 \
    "the path the last file dialog chose into a string slot (empty when it was cancelled)")        \
  X(0x12008B, "stand_edit", 3, cmd_stand_edit, "name width, line width, line count", "1 after OK, 0",                                                     \
    "a dialog for a speaker name (from strlist_push) and a line, with the widths and line "        \
    "count it allows")                                                                             \
  X(0x12008C, "stand_edit_get_name", 1, cmd_stand_edit_get_name, "slot", "",                                   \
    "the name the last stand_edit took, into a string slot")                                       \
  X(0x12008D, "stand_edit_get_text", 1, cmd_stand_edit_get_text, "slot", "",                                   \
    "the line the last stand_edit took (as markup) into a string slot")                            \
  X(0x120090, "set_hankaku_width", 1, cmd_set_hankaku_width, "on", "previous switch",                                       \
    "on 1: a half-width character counts 1 of the widths of stand_edit, else 2")
// clang-format on
