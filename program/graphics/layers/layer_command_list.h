// The layer image commands (group 0x03): load, create, paint, clear and show layer pictures,
// and the face layers of the text window.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// An X-macro table of the layer image commands: each X(...) entry ties a command id in group 0x03
// to its script name, its operand count, the handler that runs it and three help texts.
// layer_commands.cpp defines the handlers and expands the table with COMMAND_ENTRY into kEntries,
// so each handler named here must be declared before that expansion. Each argc matches the number
// of values its handler pops; for example, sp_set lists 4 and cmd_sp_set pops 4. The ids are not
// contiguous, and no entry gives a result text.
#define LAYER_COMMANDS(X)                                                                          \
  X(0x030002, "sp_set", 4, cmd_sp_set, "file, layer, x code, y code", "",                          \
    "loads file into layer at layout codes x, y; shown at the next run")                           \
  X(0x030003, "sp_set_ex", 5, cmd_sp_set_ex, "file, layer, x, y, z", "",                           \
    "loads file into layer at pixel x, y, z (x = y = 0xFFFF: where it loads)")                     \
  X(0x030005, "sp_cls", 1, cmd_sp_cls, "layer", "", "clears layer (-1 all) at the next run")       \
  X(0x03000b, "sp_cls_ex", 2, cmd_sp_cls_ex, "first, count", "",                                   \
    "clears count layers from first at the next run")                                              \
  X(0x030013, "face_init", 5, cmd_face_init, "face, layer, x, y, priority step", "",               \
    "binds face entry to layer (-1 none) with bottom centre x, y and a priority step")             \
  X(0x030014, "face_set", 4, cmd_face_set, "file, face, x, y", "",                                 \
    "loads file into the face entry's layer, moved by x, y")                                       \
  X(0x030017, "face_cls", 1, cmd_face_cls, "face", "", "clears the face entry's layer at once")    \
  X(0x030020, "sp_create", 6, cmd_sp_create, "layer, file or colour, x, y, w, h", "",              \
    "creates a w x h sprite of a colour (#AARRGGBB) or a file in layer at x, y")                   \
  X(0x030028, "sp_paint", 6, cmd_sp_paint, "layer, colour, left, top, right, bottom", "",          \
    "fills the layer's picture (all-zero rectangle: whole) with a colour text")                    \
  X(0x030029, "sp_load", 3, cmd_sp_load, "file, layer, mode", "",                                  \
    "loads file into layer without showing it; mode 0 in the background")                          \
  X(0x03002a, "sp_load_wait", 1, cmd_sp_load_wait, "layer", "",                                    \
    "waits (at most 3 s) for the layer's background load")                                         \
  X(0x03002b, "sp_draw", 1, cmd_sp_draw, "layer", "",                                              \
    "shows the layer's loaded picture at the next run")                                            \
  X(0x03002e, "sp_show", 1, cmd_sp_show, "layer", "", "makes the layer visible at the next run")   \
  X(0x03002f, "sp_hide", 1, cmd_sp_hide, "layer", "", "makes the layer invisible at the next run") \
  X(0x030036, "get_backbuffer", 1, cmd_get_backbuffer, "layer", "",                                \
    "copies the screen into the layer's picture")                                                  \
  X(0x03003b, "sp_nop", 2, cmd_sp_nop, "unused, unused", "", "takes two values and does nothing")  \
  X(0x03003c, "sp_fill_alpha", 2, cmd_sp_fill_alpha, "layer, alpha", "",                           \
    "sets the alpha of every pixel of the layer")
