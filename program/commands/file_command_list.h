// The file commands of group 0x12: files and folders of the player, text files, the shell.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// X-macro of the thirteen file commands; file_commands.cpp expands it with COMMAND_ENTRY into
// kFileCommands, so every handler named here must be defined there under that name. Each argc
// equals the number of operands its handler pops, and the args field gives them in pop order
// (rename_file takes from, then to). The ids are not contiguous: they sit among other commands of
// group 0x12, such as the INI ones at 0x120024 to 0x120027. append_file only writes once
// truncate_file or append_set_file has set its file; before that it fails with 0.
#define FILE_COMMANDS(X)                                                                          \
  X(0x120001, "app_exec", 1, cmd_app_exec, "target", "",                                          \
    "opens an address (http...) or a file of the program folder with the desktop's program for "  \
    "it")                                                                                         \
  X(0x120008, "file_exist", 1, cmd_file_exist, "name", "1 or 0",                                  \
    "1 when the game can open the file (in an archive or loose)")                                 \
  X(0x12002F, "remove_file", 1, cmd_remove_file, "path", "1 or 0",                                \
    "deletes a file of the player's disk")                                                        \
  X(0x120031, "get_temp_folder", 1, cmd_get_temp_folder, "slot", "1 (0: not a slot)",             \
    "puts the temporary folder's path into the slot")                                             \
  X(0x120032, "get_save_folder", 1, cmd_get_save_folder, "slot", "1 (0: not a slot)",             \
    "puts the save folder's path into the slot")                                                  \
  X(0x120033, "get_exe_folder", 1, cmd_get_exe_folder, "slot", "1 (0: not a slot)",               \
    "puts the program folder's path into the slot")                                               \
  X(0x120034, "rename_file", 2, cmd_rename_file, "from, to", "1 or 0",                            \
    "renames or moves a file of the player's disk")                                               \
  X(0x120037, "text_file_save", 2, cmd_text_file_save, "path, text", "bytes written (0: failed)", \
    "appends text to a file (\\n becomes CR LF, \\' a double quote), making it when missing")     \
  X(0x120071, "truncate_file", 1, cmd_truncate_file, "slot", "",                                  \
    "sets the slot's text as the append file and empties that file")                              \
  X(0x120072, "append_set_file", 1, cmd_append_set_file, "slot", "",                              \
    "sets the slot's text as the file append_file writes to")                                     \
  X(0x120073, "append_file", 1, cmd_append_file, "text", "1 or 0",                                \
    "appends text and a line end (CR LF) to the append file")                                     \
  X(0x120074, "dir_exist", 1, cmd_dir_exist, "path", "1 or 0", "1 when the folder exists")        \
  X(0x1200A3, "get_file_size", 1, cmd_get_file_size, "name", "bytes (-1: none)",                  \
    "the size of a file the game can open (in an archive or loose)")
