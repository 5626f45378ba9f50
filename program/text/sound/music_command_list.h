// The music commands of group 0x04.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define MUSIC_COMMANDS(X)                                                                         \
  X(0x040000, "bgm_play", 7, cmd_bgm_play, "channel, file, flags, fade ms, start, loop, end", "channel (0 or 1)",                                                        \
    "plays file on channel 0 or 1 (-1: on 0, and the music playing moves to channel 1 and "       \
    "plays on at its volume until the script stops it, bgm_stop(1, fade ms) fading it out; when " \
    "both channels sound, both stop at once); flags 1 loop, 4 fade in over 4 x fade ms, 16 use "  \
    "the loop points start, loop, end (PCM bytes)")                                               \
  X(0x040001, "bgm_stop", 2, cmd_bgm_stop, "channel, fade ms", "",                                                        \
    "stops channel 0, 1 or -1 (both), fading out over fade ms")                                   \
  X(0x040002, "bgm_set_volume", 1, cmd_bgm_set_volume, "volume", "", "sets the music volume (0-100)")           \
  X(0x040003, "bgm_get_volume", 0, cmd_bgm_get_volume, "", "volume", "the music volume (0-100)")                \
  X(0x040004, "bgm_get_auto_volume", 0, cmd_bgm_get_auto_volume, "", "percent",                                  \
    "the percent of its volume the music keeps while a line voice plays")                         \
  X(0x040005, "bgm_set_volume_users", 3, cmd_bgm_set_volume_users, "channel, volume, fade ms", "",                                \
    "fades channel 0 or 1 to volume (0-100) over fade ms")                                        \
  X(0x040006, "bgm_set_auto_volume", 2, cmd_bgm_set_auto_volume, "on, factor", "",                                  \
    "on 1: the music drops to factor percent of its volume while a line voice plays")             \
  X(0x040007, "bgm_pause", 3, cmd_bgm_pause, "channel, pause, fade ms", "",                                                      \
    "pause 1 pauses channel 0 or 1 (-1: 0, cutting a cross-fade short), 0 resumes it, fading "    \
    "over fade ms")                                                                               \
  X(0x040008, "get_bgm_filename", 1, cmd_get_bgm_filename, "channel", "file",                                        \
    "the file (as bgm_play took it) of channel 0 or 1; 0 when none")                              \
  X(0x040009, "bgm_load", 5, cmd_bgm_load, "channel, file, start, loop, end", "channel",                                                        \
    "loads file into channel 0 or 1 without playing it (loop points in PCM bytes, all 0: none)")  \
  X(0x04000a, "bgm_play2", 3, cmd_bgm_play2, "channel, flags, fade ms", "channel",                                                      \
    "starts the music bgm_load loaded, with bgm_play's flags and fade")                           \
  X(0x04000b, "set_master_volume", 1, cmd_set_master_volume, "volume", "",                                      \
    "sets the volume of every sound (0-100)")                                                     \
  X(0x04000c, "get_master_volume", 0, cmd_get_master_volume, "", "volume", "the volume of every sound (0-100)") \
  X(0x04000d, "mute_master_volume", 1, cmd_mute_master_volume, "flag", "",                                    \
    "flag 1 silences every sound, 0 lets it sound again")                                         \
  X(0x04000e, "bgm_mute", 1, cmd_bgm_mute, "flag", "", "flag 1 silences the music, 0 lets it sound again")    \
  X(0x04000f, "mute_bgm_auto_volume", 1, cmd_mute_bgm_auto_volume, "flag", "",                                \
    "flag 1: the music is silent, not lowered, while a line voice plays")                         \
  X(0x040010, "get_bgm_status", 1, cmd_get_bgm_status, "channel", "command or -1",                                            \
    "the pending command of a music channel (-1 or -2: the one sounding): 5 none, 6 play, 3 or "  \
    "7 stop, 9 pause, 10 resume; -1 when none sounds (get_bgm_ch says whether music plays)")      \
  X(0x040011, "get_bgm_pos", 2, cmd_get_bgm_pos, "channel, field", "value or -1",                                                  \
    "a field of channel 0 or 1 (-1: the one sounding): field 3 the play position in PCM bytes, "  \
    "0-2 start, loop and end, -2 the file, -3 the flags; -1 when none")                           \
  X(0x040012, "get_bgm_ch", 0, cmd_get_bgm_ch, "", "0, 1 or -1",                                                    \
    "the music channel that sounds (0 or 1), -1 when none")
// clang-format on
