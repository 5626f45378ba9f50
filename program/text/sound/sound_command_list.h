// The generic sound-channel commands of group 0x04.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define SOUND_COMMANDS(X)                                                                         \
  X(0x040013, "sound_read_reg", 3, cmd_sound_read_reg, "type, channel, field", "value",                                            \
    "a field of a platform sound channel: type 0-6 its group (3 music), field 3 the read "        \
    "position, 8 playing; 0 for a negative channel or field")                                     \
  X(0x040014, "sound_ch_to_orv_ch", 2, cmd_sound_ch_to_orv_ch, "type, channel", "platform channel, 0 or -1",                                    \
    "the platform channel (inside its group) of a script channel: type 1 voice 0-8, 2 "           \
    "background voice 0-7, 3 music 0-1, 4 sound effect 0-15; -1 for an empty or unknown one")     \
  X(0x04001b, "sound_ch_to_orv_ch_ex", 2, cmd_sound_ch_to_orv_ch_ex, "type, channel", "sound handle, 0 or -1",                              \
    "the sound handle of a script channel (types as sound_ch_to_orv_ch): 0 for an empty one, -1 " \
    "for an unknown one")
// clang-format on
