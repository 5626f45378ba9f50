// The script-thread commands (group 0x15) and the script-message commands (group 0x17).
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// Expanded with COMMAND_ENTRY in thread_commands.cpp into the kThreadCommands table, so each
// handler named here must be defined there, and its argc matches the words it pops. For example,
// create_thread pops one label, and enable_thread pops the new switch after storing the old one as
// its result.
#define THREAD_COMMANDS(X)                                                               \
  X(0x150000, "create_thread", 1, cmd_create_thread, "label", "",                        \
    "runs the label as the script thread each frame before the main script")             \
  X(0x150001, "exit_thread", 0, cmd_exit_thread, "", "", "ends the script thread")       \
  X(0x150002, "enable_thread", 1, cmd_enable_thread, "on", "old switch",                 \
    "switches the script thread on or off; gives the old switch")                        \
  X(0x150003, "get_thread", 0, cmd_get_thread, "", "label", "the script thread's label") \
  X(0x150004, "get_script_thread_id", 0, cmd_get_script_thread_id, "", "0-3",            \
    "which flow runs: 0 main, 1 script thread, 2 button, 3 system button")

// Expanded the same way into kMessageCommands. get_message clears the flag of the slot it hands
// back, so each post is taken once, lowest slot first. get_message_param gives 0 for a slot number
// of 8 or more.
#define MESSAGE_COMMANDS(X)                                                       \
  X(0x170000, "create_message", 1, cmd_create_message, "label", "",               \
    "sets the label that handles posted messages and clears the slots")           \
  X(0x170001, "get_message", 0, cmd_get_message, "", "slot or -1",                \
    "takes the first posted message slot (-1 none)")                              \
  X(0x170002, "get_message_param", 1, cmd_get_message_param, "slot", "parameter", \
    "the parameter of a message slot")
