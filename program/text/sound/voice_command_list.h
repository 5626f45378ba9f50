// The voice commands of group 0x0d.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define VOICE_COMMANDS(X)                                                                          \
  X(0x0d0000, "voice_play", 4, cmd_voice_play, "slot, file, flags, fade ms", "slot (0: no file)",                                                     \
    "plays the voice file (or its .mix list) on slot 0-7 (-1: the first empty, 8: the system "     \
    "voice); flags 1 loop, 2 hold the script until it ends (a click fades it), 4 fade in over "    \
    "fade ms, 8 play while skipping, 0x40 no character volume, 0x80 no autopan, 0x100 the "        \
    "music stays; it plays whatever the voice-info records say (enable_voice_ex_volume still "     \
    "applies their volume)")                                                                       \
  X(0x0d0001, "voice_stop", 2, cmd_voice_stop, "slot, fade ms", "",                                                     \
    "stops slot 0-8 (-1: 0-7), fading out over fade ms")                                           \
  X(0x0d0002, "voice_set_volume", 1, cmd_voice_set_volume, "volume", "", "sets the line voices' volume (0-100)") \
  X(0x0d0003, "voice_get_volume", 0, cmd_voice_get_volume, "", "volume", "the line voices' volume (0-100)")      \
  X(0x0d0004, "set_voice_info", 4, cmd_set_voice_info, "record, prefix, volume, on", "",                                             \
    "fills voice-info record 0-63 (-1: the default) for the voices whose names begin with "        \
    "prefix (-1: none): volume 0-100, on 1 lets them play")                                        \
  X(0x0d0005, "voice_enable", 3, cmd_voice_enable, "record, on, apply", "",                                                 \
    "switches a filled voice-info record (-1: the default) on or off; apply 1: also the voices "   \
    "playing now")                                                                                 \
  X(0x0d0006, "is_voice_enable", 1, cmd_is_voice_enable, "record", "1 or 0",                                           \
    "whether voice-info record 0-63 (-1: the default) is on")                                      \
  X(0x0d0007, "enable_voice_ex_volume", 1, cmd_enable_voice_ex_volume, "on", "",                             \
    "on 1: a voice plays at its voice-info record's volume")                                       \
  X(0x0d000b, "get_voice_ex_volume", 1, cmd_get_voice_ex_volume, "record", "volume",                                   \
    "the volume of voice-info record 0-63 (-1: the default)")                                      \
  X(0x0d000c, "set_voice_ex_volume", 3, cmd_set_voice_ex_volume, "record, volume, apply", "",                                   \
    "sets the volume (0-100) of a filled voice-info record (-1: the default); apply 1: also of "   \
    "the voices playing now")                                                                      \
  X(0x0d000d, "voice_check_enable", 1, cmd_voice_check_enable, "on", "",                                     \
    "on 1: a voice file that cannot be read is logged, also while skipping")                       \
  X(0x0d000e, "voice_autopan_initialize", 1, cmd_voice_autopan_initialize, "range", "",                         \
    "how far autopan turns a voice to a side: range 0-100 percent")                                \
  X(0x0d000f, "voice_autopan_enable", 1, cmd_voice_autopan_enable, "on", "",                                 \
    "on 1: voices bound by set_voice_autopan sound from their layer's side")                       \
  X(0x0d0010, "set_voice_autopan", 4, cmd_set_voice_autopan, "entry, value, prefix, fixed", "",                                       \
    "binds entry 0-15 to the voices whose names begin with prefix: fixed 0 follows the image "     \
    "value (a layer or image number), fixed 1 the pan level 0-20; value -1 with fixed 0 frees "    \
    "the entry")                                                                                   \
  X(0x0d0011, "is_voice_autopan_enable", 0, cmd_is_voice_autopan_enable, "", "1 or 0", "whether autopan is on")  \
  X(0x0d0012, "voice_wait", 1, cmd_voice_wait, "slot", "",                                                     \
    "holds the script until slot 0-8 (-1: every line voice) has ended; a click or a skip fades "   \
    "it out")                                                                                      \
  X(0x0d0018, "voice_mute", 1, cmd_voice_mute, "flag", "",                                                     \
    "flag 1 silences the line voices, 0 lets them sound again")                                    \
  X(0x0d0019, "voice_call", 4, cmd_voice_call, "entry, file, start, end", "",                                                     \
    "entry 0-7 runs label start when a line voice named file starts and label end when it ends "   \
    "(0: none)")                                                                                   \
  X(0x0d001a, "voice_call_clear", 1, cmd_voice_call_clear, "entry", "",                                         \
    "clears the labels of voice call entry 0-7 (-1: all)")                                         \
  X(0x0d001b, "voice_set_speed", 1, cmd_voice_set_speed, "speed", "previous speed",                                           \
    "sets the voices' playing speed (100 normal)")                                                 \
  X(0x0d001c, "voice_get_speed", 0, cmd_voice_get_speed, "", "speed", "the voices' playing speed (100 normal)") \
  X(0x0d001d, "is_voice_playing", 0, cmd_is_voice_playing, "", "1 or 0", "whether a line voice plays")           \
  X(0x0d001e, "is_voice_audible", 0, cmd_is_voice_audible, "", "1 or 0",                                         \
    "whether a line voice plays that can be heard (not muted, volume above 0)")                    \
  X(0x0d001f, "set_system_voice_volume", 1, cmd_set_system_voice_volume, "volume", "",                           \
    "sets the system voice's volume (0-100)")                                                      \
  X(0x0d0020, "system_voice_get_volume", 0, cmd_system_voice_get_volume, "", "volume",                           \
    "the system voice's volume (0-100)")                                                           \
  X(0x0d0021, "system_voice_mute", 1, cmd_system_voice_mute, "flag", "",                                       \
    "flag 1 silences the system voice, 0 lets it sound again")
// clang-format on
