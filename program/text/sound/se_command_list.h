// The sound-effect commands of group 0x05.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define SE_COMMANDS(X)                                                                             \
  X(0x050000, "se_load", 3, cmd_se_load, "file, channel, type", "",                                                           \
    "loads the effect file of type 0-2 into channel 0-15 and keeps it there for se_play")          \
  X(0x050001, "se_play", 3, cmd_se_play, "channel, flags, fade ms", "",                                                           \
    "plays the effect loaded on channel 0-15; flags 1 loop, 2 hold the script until it ends (a "   \
    "click fades it), 4 fade in over fade ms, 8 play while skipping, 0x20 at the se_set_pan "      \
    "level")                                                                                       \
  X(0x050002, "se_play_ex", 5, cmd_se_play_ex, "channel, file, flags, fade ms, type", "channel",                                                     \
    "loads and plays the effect file of type 0-2 on channel 0-15 (-1: the first empty), with "     \
    "se_play's flags")                                                                             \
  X(0x050003, "se_stop", 2, cmd_se_stop, "channel, fade ms", "",                                                           \
    "stops channel 0-15 (-1: all), fading out over fade ms; a loaded effect stays for the next "   \
    "se_play")                                                                                     \
  X(0x050004, "se_set_volume", 2, cmd_se_set_volume, "volume, type", "", "sets the volume (0-100) of effect type 0-2") \
  X(0x050005, "se_get_volume", 1, cmd_se_get_volume, "type", "volume", "the volume (0-100) of effect type 0-2")      \
  X(0x050006, "se_unload", 1, cmd_se_unload, "channel", "", "releases the effect of channel 0-15 (-1: all)")      \
  X(0x050007, "se_wait", 1, cmd_se_wait, "channel", "",                                                           \
    "holds the script until channel 0-15's effect has ended; a click fades it out")                \
  X(0x050008, "set_se_info", 4, cmd_set_se_info, "entry, prefix, volume, on", "",                                                   \
    "entry 0-3 gives the effects whose names begin with prefix a volume (0-100) and a switch "     \
    "(on 1 plays them); prefix 0x0FFFFFFF frees the entry")                                        \
  X(0x050009, "get_se_ex_volume", 1, cmd_get_se_ex_volume, "entry", "volume",                                         \
    "the volume of prefix entry 0-3 (the result is left alone for an unused entry)")               \
  X(0x05000a, "set_se_ex_volume", 2, cmd_set_se_ex_volume, "entry, volume", "",                                         \
    "sets the volume (0-100) of prefix entry 0-3 and switches it on")                              \
  X(0x05000b, "se_enable", 2, cmd_se_enable, "entry, flag", "", "switches prefix entry 0-3 on (1) or off (0)")        \
  X(0x05000c, "is_se_enable", 1, cmd_is_se_enable, "entry", "1, 0 or -1",                                                 \
    "whether prefix entry 0-3 is on; -1 when it is not in use")                                    \
  X(0x05000d, "se_set_pan", 1, cmd_se_set_pan, "level", "",                                                     \
    "the side the next effect played with flag 0x20 sounds from: level 0 left, 10 centre, 20 "     \
    "right")                                                                                       \
  X(0x05000e, "se_mute", 2, cmd_se_mute, "flag, type", "", "flag 1 silences effect type 0-2, 0 lets it sound again") \
  X(0x05000f, "se_set_freq", 3, cmd_se_set_freq, "channel, frequency, apply", "",                                                   \
    "plays channel 0-15 at frequency Hz from its next play (0: its own); apply 1: also now")       \
  X(0x050010, "se_get_ch_freq", 1, cmd_se_get_ch_freq, "channel", "Hz or -1",                                             \
    "the playing frequency in Hz of channel 0-15's effect; -1 when none")                          \
  X(0x050011, "se_play_ch_ex", 7, cmd_se_play_ch_ex, "channel, file, flags, fade ms, type, volume, frequency", "channel",                                               \
    "se_play_ex that also sets the channel's volume (0-100 and more) and frequency in Hz (0: "     \
    "its own)")                                                                                    \
  X(0x050012, "se_set_ch_volume", 3, cmd_se_set_ch_volume, "channel, volume, apply", "",                                         \
    "plays channel 0-15 at volume 0-100 from its next play (-1: at its type's volume); apply 1: "  \
    "also now")
// clang-format on
