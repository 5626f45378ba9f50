// The spectrum analyser's commands of group 0x04.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define SPECTRUM_COMMANDS(X)                                                                      \
  X(0x040015, "spectrum_create", 2, cmd_spectrum_create, "unused, unused", "1",                                          \
    "makes the spectrum analyser (31 bands from 20 Hz to 20 kHz)")                                \
  X(0x040016, "spectrum_set_param", 1, cmd_spectrum_set_param, "count", "",                                    \
    "the number of bands spectrum_get_band answers (at most 31)")                                 \
  X(0x040017, "spectrum_set_sound", 1, cmd_spectrum_set_sound, "sound", "",                                    \
    "takes the channel count of the sound (a handle from sound_ch_to_orv_ch_ex)")                 \
  X(0x040018, "spectrum_update", 1, cmd_spectrum_update, "sound", "",                                          \
    "analyses the samples at the sound's play cursor")                                            \
  X(0x040019, "spectrum_get_band", 2, cmd_spectrum_get_band, "band, unused", "level (0 outside)",                                      \
    "the level of band (0-30) at the last update, 0-100")                                         \
  X(0x04001a, "spectrum_delete", 0, cmd_spectrum_delete, "", "", "deletes the spectrum analyser")         \
  X(0x04001c, "spectrum_nop", 0, cmd_spectrum_nop, "", "", "does nothing")
// clang-format on
