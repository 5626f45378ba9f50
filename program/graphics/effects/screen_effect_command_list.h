// The screen effects (group 0x10): shake, flush, snow, petals and the raster wave, and their
// stop with a fade-out.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// An X-macro: each caller passes its own X, as screen_effect_commands.cpp does with COMMAND_ENTRY,
// to turn every row into an entry. Ids 0x100000 to 0x100005 carry group 0x10 above their low 16
// bits. The args text gives pop order, which is why screen_effect_restart pushes its four words in
// reverse. effect_stop's kind bits are the kJob values; flush's bit 2 is not among them, so
// effect_stop cannot end a flush. argc is the number of words each handler pops.
#define SCREEN_EFFECT_COMMANDS(X)                                                                \
  X(0x100000, "effect_stop", 2, cmd_effect_stop, "kinds, ms", "",                                \
    "fades out over ms the effects whose kind bits are set (1 shake, 4 snow, 8 petals, 16 "      \
    "raster)")                                                                                   \
  X(0x100001, "shake", 4, cmd_shake, "mode, amplitude, ms, target", "",                          \
    "shakes layers 0-63 by mode (0 y, 1 x, 2 both) and amplitude for ms (-1 endless); target "   \
    "bit 1: all together, bit 0: the text window too; a timed shake holds the script")           \
  X(0x100002, "flush", 4, cmd_flush, "red, green, blue, ms", "",                                 \
    "shows the colour red, green, blue (0-255 each) over the whole screen for ms and holds the " \
    "script")                                                                                    \
  X(0x100003, "snow", 4, cmd_snow, "file, keep, drift, count", "",                               \
    "lets count (1-255) flakes of the three-cell sheet file fall with a drift (-512..512); "     \
    "keep 1: from where they are")                                                               \
  X(0x100004, "sakura", 4, cmd_sakura, "file, keep, drift, count", "",                           \
    "lets count (1-127) petals of the eight-cell sheet file fall with a drift (-512..512); "     \
    "keep 1: from where they are")                                                               \
  X(0x100005, "raster", 4, cmd_raster, "layer, x amplitude, y amplitude, ms", "",                \
    "starts the full-screen raster wave at layer's depth: amplitudes in hundredths, blended in " \
    "over ms (also the wave's period)")
