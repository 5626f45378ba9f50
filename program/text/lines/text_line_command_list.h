// The commands of group 0x02 that show one line of dialogue.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define TEXT_LINE_COMMANDS(X)                                                                      \
  X(0x020002, "text", 4, cmd_text, "voice, name, text, time", "", "shows a line and waits for its click")                         \
  X(0x02000F, "text_w", 4, cmd_text_w, "voice, name, text, time", "",                                                             \
    "shows a line; the script runs on while it reveals (a click is kept for the next wait)")       \
  X(0x020010, "text_a", 3, cmd_text_a, "voice, name, text", "", "shows a line at once and waits for its click")             \
  X(0x020011, "text_wa", 3, cmd_text_wa, "voice, name, text", "", "shows a line at once; the script runs on")               \
  X(0x020012, "_text_n", 4, cmd_text_n, "voice, name, text, time", "",                                                            \
    "shows a line kept out of the backlog; the script waits for the reveal, not for a click")      \
  X(0x020013, "text_cat", 4, cmd_text_cat, "voice, name, text, time", "",                                                         \
    "adds text to the line on screen and waits for its click")                                     \
  X(0x02003E, "text_h", 4, cmd_text_h, "voice, name, text, time", "",                                                             \
    "shows a line kept out of the backlog and waits for its click; time -2: at once, without a "   \
    "click")                                                                                       \
  X(0x02003F, "text_wh", 4, cmd_text_wh, "voice, name, text, time", "", "as text_w, kept out of the backlog")                     \
  X(0x020030, "text_set_async_voice", 1, cmd_text_set_async_voice, "on", "previous switch",                                 \
    "on 1: a line's voice loads on the work thread while the line begins, and plays whatever "     \
    "the voice-info records say")
// clang-format on
