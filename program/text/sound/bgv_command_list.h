// The background-voice commands of group 0x0d.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define BGV_COMMANDS(X)                                                                            \
  X(0x0d0008, "bgv_play", 4, cmd_bgv_play, "slot, file, flags, fade ms", "slot",                                                         \
    "plays the background voice file on slot 0-7 (-1: the first empty); flags 1 loop, 4 fade "     \
    "in over fade ms")                                                                             \
  X(0x0d0009, "bgv_stop", 2, cmd_bgv_stop, "slot, fade ms", "", "stops slot 0-7 (-1: all), fading out over fade ms")    \
  X(0x0d000a, "bgv_enable", 2, cmd_bgv_enable, "slot, flag", "",                                                     \
    "sets the enabled word of slot 0-7 (-1: all), which is kept but changes nothing")              \
  X(0x0d0013, "bgv_pause", 3, cmd_bgv_pause, "slot, pause, fade ms", "",                                                       \
    "pause 1 pauses slot 0-7 (-1: all), 0 resumes it, fading over fade ms")                        \
  X(0x0d0014, "bgv_mute", 1, cmd_bgv_mute, "flag", "",                                                         \
    "flag 1 silences the background voices, 0 lets them sound again")                              \
  X(0x0d0015, "set_bgv_volume", 1, cmd_set_bgv_volume, "volume", "",                                             \
    "sets the background voices' volume (0-100)")                                                  \
  X(0x0d0016, "get_bgv_volume", 0, cmd_get_bgv_volume, "", "volume", "the background voices' volume (0-100)")    \
  X(0x0d0017, "set_bgv_auto_volume", 2, cmd_set_bgv_auto_volume, "slot, prefix", "",                                   \
    "slot 0-7 pauses while a line voice whose name begins with prefix plays")
// clang-format on
