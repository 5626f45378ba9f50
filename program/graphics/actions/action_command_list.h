// The action commands (group 0x11): section commands that add one timed section to a line of
// the active action slot, and the commands that start, wait for, end, push and query slots.
// A slot argument of -1 names the active slot. Section commands take the line (0-59) first;
// an image argument is an image number.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define ACTION_COMMANDS(X)                                                                         \
  X(0x110000, "action_run", 2, cmd_action_run, "slot, ms", "",                                                     \
    "plays the slot for ms (0xFFFFFFFF: until cleared); the script goes on")                       \
  X(0x110001, "action_sync_run", 2, cmd_action_sync_run, "slot, ms", "",                                           \
    "plays the slot for ms and holds the script until it ends")                                    \
  X(0x110002, "action_loop_run", 2, cmd_action_loop_run, "slot, passes", "",                                           \
    "plays the slot over and over, passes times (-1 endless)")                                     \
  X(0x110003, "action_clear", 1, cmd_action_clear, "slot", "",                                                 \
    "ends the slot (every line jumps to its end) and empties it; resets the ease window")          \
  X(0x110004, "action_sync_wait", 1, cmd_action_sync_wait, "slot", "",                                         \
    "lets one frame pass (from the script thread: ends the running slot)")                         \
  X(0x110005, "action_straight", 6, cmd_action_straight, "line, image, dx, dy, dz, ms", "",                                           \
    "moves the image by dx, dy, dz at an even speed")                                              \
  X(0x110006, "action_movepos", 5, cmd_action_movepos, "line, image, x code, easing, ms", "",                                             \
    "moves the image to the layout column of x code along the easing curve")                       \
  X(0x110007, "action_shake", 5, cmd_action_shake, "line, image, mode, amplitude, ms", "",                                                 \
    "shakes the image at random, fading out (mode 0 vertical, 1 horizontal, 2 both)")              \
  X(0x110008, "action_alpha", 4, cmd_action_alpha, "line, image, alpha change, ms", "",                                                 \
    "changes the image's alpha by alpha change at an even pace")                                   \
  X(0x110009, "action_wait", 2, cmd_action_wait, "line, ms", "", "lets the line wait ms before its next section")  \
  X(0x11000a, "action_rotate", 6, cmd_action_rotate, "line, image, rx, ry, rz, ms", "",                                               \
    "turns the image by rx, ry, rz degrees at an even pace")                                       \
  X(0x11000b, "action_scale", 4, cmd_action_scale, "line, image, percent, ms", "",                                                 \
    "changes the image's scale by percent at an even pace")                                        \
  X(0x11000c, "action_push", 0, cmd_action_push, "", "",                                                   \
    "sets the running active slot aside so that another program can use it")                       \
  X(0x11000d, "action_pop", 0, cmd_action_pop, "", "",                                                     \
    "ends what runs in the pushed slot's place and brings the pushed slot back")                   \
  X(0x11000e, "action_decele", 6, cmd_action_decele, "line, image, dx, dy, dz, ms", "", "moves the image by dx, dy, dz, fast first")  \
  X(0x11000f, "action_accele", 6, cmd_action_accele, "line, image, dx, dy, dz, ms", "", "moves the image by dx, dy, dz, fast last")   \
  X(0x110010, "action_se_play", 5, cmd_action_se_play, "line, channel, loop, fade, ms", "",                                             \
    "plays the sound effect loaded on channel (loop 1: looped; fade 1: fades in over ms)")         \
  X(0x110011, "action_shake2", 6, cmd_action_shake2, "line, image, mode, amplitude, period ms, ms", "",                                               \
    "shakes the image along a sine of period ms (mode 0 vertical, 1 horizontal; 2, 3 the same, "   \
    "dying away)")                                                                                 \
  X(0x110012, "action_animation", 5, cmd_action_animation, "line, image, column, row, ms", "",                                         \
    "shows the cell at column, row of the image's cell grid")                                      \
  X(0x110013, "action_animation_ex", 7, cmd_action_animation_ex, "line, image, x, y, width, height, ms", "",                                   \
    "shows that rectangle of the image")                                                           \
  X(0x110014, "action_scale_ex", 5, cmd_action_scale_ex, "line, image, easing, percent, ms", "",                                           \
    "changes the image's scale by percent along the easing curve (ease window)")                   \
  X(0x110015, "action_rotate_ex", 7, cmd_action_rotate_ex, "line, image, easing, rx, ry, rz, ms", "",                                         \
    "turns the image by rx, ry, rz degrees along the easing curve")                                \
  X(0x110017, "set_active_action", 1, cmd_set_active_action, "slot", "previous active slot",                                       \
    "makes slot 0-15 the active one (others refused, the result left alone)")                      \
  X(0x110018, "get_active_action", 0, cmd_get_active_action, "", "active slot",                                       \
    "the slot that section commands fill")                                                         \
  X(0x110019, "action_run_all", 1, cmd_action_run_all, "ms", "", "plays every idle slot for ms")             \
  X(0x11001a, "action_sync_run_all", 1, cmd_action_sync_run_all, "ms", "",                                   \
    "plays every idle slot for ms and holds the script until the last ends")                       \
  X(0x11001b, "action_loop_run_all", 1, cmd_action_loop_run_all, "passes", "",                                   \
    "plays every idle slot over and over, passes times")                                           \
  X(0x11001c, "action_clear_all", 0, cmd_action_clear_all, "", "",                                         \
    "ends and empties every slot; resets the ease window")                                         \
  X(0x11001d, "action_straight2", 6, cmd_action_straight2, "line, image, dx, dy, dz, ms", "",                                         \
    "moves the image by dx, dy, dz, slowing down along a sine")                                    \
  X(0x11001e, "set_action_clear", 1, cmd_set_action_clear, "slot", "",                                         \
    "the slot ends when the player moves on from the current line")                                \
  X(0x11001f, "action_move_rect", 8, cmd_action_move_rect, "line, image, easing, left, top, right, bottom, ms", "",                                         \
    "moves the edges of the image's source rectangle by left, top, right, bottom along the "       \
    "easing curve")                                                                                \
  X(0x110020, "action_color", 6, cmd_action_color, "line, image, red, green, blue, ms", "",                                                 \
    "changes the image's colour by red, green, blue at an even pace")                              \
  X(0x110021, "action_circle", 12, cmd_action_circle, "line, image, angle x, angle y, radius x, radius y, angle change x, angle change y, radius change x, radius change y, ms, easing", "",                                              \
    "circles the image along the easing curve and leaves it at the end (angles in 1/512 turn)")    \
  X(0x110022, "action_circle_return", 12, cmd_action_circle_return, "line, image, angle x, angle y, radius x, radius y, angle change x, angle change y, radius change x, radius change y, ms, easing", "",                                \
    "as action_circle; the image returns to its place after the section")                          \
  X(0x110023, "action_set_mask", 5, cmd_action_set_mask, "line, source, mask, target, ms", "",                                           \
    "reveals the source image in the target image through the mask image")                         \
  X(0x110024, "is_action_run", 1, cmd_is_action_run, "slot", "1 or 0", "whether the slot (-1: the active one) runs") \
  X(0x110025, "action_set_mask_reverse", 5, cmd_action_set_mask_reverse, "line, source, mask, target, ms", "",                           \
    "hides the source image in the target image through the mask image")                           \
  X(0x110026, "action_graph_show", 3, cmd_action_graph_show, "line, layer, ms", "", "shows the layer's picture")          \
  X(0x110027, "action_graph_hide", 3, cmd_action_graph_hide, "line, layer, ms", "", "hides the layer's picture")          \
  X(0x110028, "action_set_alpha", 4, cmd_action_set_alpha, "line, image, alpha, ms", "",                                         \
    "holds the image's alpha at alpha (0-255)")                                                    \
  X(0x110029, "action_straight_decele", 10, cmd_action_straight_decele, "line, image, dx1, dy1, dz1, ms1, dx2, dy2, dz2, ms2", "",                            \
    "moves the image by dx1, dy1, dz1 at an even speed over ms1, then by dx2, dy2, dz2 slowing "   \
    "down over ms2")                                                                               \
  X(0x11002a, "set_action_stop", 2, cmd_set_action_stop, "slot, flag", "",                                           \
    "flag 1: when the slot ends, its images stay where its running sections got them")             \
  X(0x11002b, "action_ease_move", 7, cmd_action_ease_move, "line, image, dx, dy, dz, easing, ms", "",                                         \
    "moves the image by dx, dy, dz along the easing curve (ease window)")                          \
  X(0x11002c, "action_alpha_ease", 5, cmd_action_alpha_ease, "line, image, alpha change, easing, ms", "",                                       \
    "changes the image's alpha by alpha change along the easing curve")                            \
  X(0x11002d, "action_wait_random", 3, cmd_action_wait_random, "line, minimum ms, maximum ms", "",                                     \
    "lets the line wait a random time from minimum ms up to (not including) maximum ms")           \
  X(0x11002e, "is_action_move", 1, cmd_is_action_move, "image", "1 or 0", "whether a running slot moves the image")   \
  X(0x11002f, "action_scale_xy", 6, cmd_action_scale_xy, "line, image, easing, x percent, y percent, ms", "",                                           \
    "changes the image's scale by x percent and y percent along the easing curve (ease window)")   \
  X(0x110030, "set_action_ease_window", 2, cmd_set_action_ease_window, "start, end", "",                             \
    "the stretch of the curve, start to end per mille, that later eased sections play")
// clang-format on
