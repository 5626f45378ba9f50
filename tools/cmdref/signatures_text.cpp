/*
 * Holds the signature rows of the movie and sound commands in one static array and hands it out
 * through text_signatures. The rows run from movie layers through music, sound channels and
 * spectrum, voices and background voices to sound effects. Each row gives the command name, the
 * argument names in call order separated by commas, and the result text, which is empty when the
 * command leaves the result register alone. Lookups reach this array third, after the engine and
 * graphics tables, so a name repeated in either of those is answered by the earlier row.
 */
#include "cmdref/signatures.h"

namespace cmdref {

namespace {

// clang-format off
const Signature kSignatures[] = {
    {"movie_play", "file, mode", ""},
    {"msp_set", "file, layer, x, y, extra, loop, loop start ms, loop end ms", "1 or 0"},
    {"msp_cls", "layer", ""},
    {"msp_wait", "layer", ""},
    {"msp_lock", "layer", ""},
    {"msp_unlock", "layer", ""},
    {"msp_play", "layer, loop", ""},
    {"msp_stop", "layer", ""},
    {"movie_set_volume_type", "type", ""},
    {"movie_set_volume", "volume", ""},
    {"movie_get_volume", "", "volume"},
    {"movie_mute", "flag", ""},
    {"msp_get_state", "layer", "state, 0 or -1"},
    {"msp_set_volume", "layer, volume", "1, 0 or -1"},
    // music
    {"bgm_play", "channel, file, flags, fade ms, start, loop, end", "channel (0 or 1)"},
    {"bgm_stop", "channel, fade ms", ""},
    {"bgm_set_volume", "volume", ""},
    {"bgm_get_volume", "", "volume"},
    {"bgm_get_auto_volume", "", "percent"},
    {"bgm_set_volume_users", "channel, volume, fade ms", ""},
    {"bgm_set_auto_volume", "on, factor", ""},
    {"bgm_pause", "channel, pause, fade ms", ""},
    {"get_bgm_filename", "channel", "file"},
    {"bgm_load", "channel, file, start, loop, end", "channel"},
    {"bgm_play2", "channel, flags, fade ms", "channel"},
    {"set_master_volume", "volume", ""},
    {"get_master_volume", "", "volume"},
    {"mute_master_volume", "flag", ""},
    {"bgm_mute", "flag", ""},
    {"mute_bgm_auto_volume", "flag", ""},
    {"get_bgm_status", "channel", "command or -1"},
    {"get_bgm_pos", "channel, field", "value or -1"},
    {"get_bgm_ch", "", "0, 1 or -1"},
    // sound channels, spectrum
    {"sound_read_reg", "type, channel, field", "value"},
    {"sound_ch_to_orv_ch", "type, channel", "platform channel, 0 or -1"},
    {"sound_ch_to_orv_ch_ex", "type, channel", "sound handle, 0 or -1"},
    {"spectrum_create", "unused, unused", "1"},
    {"spectrum_set_param", "count", ""},
    {"spectrum_set_sound", "sound", ""},
    {"spectrum_update", "sound", ""},
    {"spectrum_get_band", "band, unused", "level (0 outside)"},
    {"spectrum_delete", "", ""},
    {"spectrum_nop", "", ""},
    // voices
    {"voice_play", "slot, file, flags, fade ms", "slot (0: no file)"},
    {"voice_stop", "slot, fade ms", ""},
    {"voice_set_volume", "volume", ""},
    {"voice_get_volume", "", "volume"},
    {"set_voice_info", "record, prefix, volume, on", ""},
    {"voice_enable", "record, on, apply", ""},
    {"is_voice_enable", "record", "1 or 0"},
    {"enable_voice_ex_volume", "on", ""},
    {"get_voice_ex_volume", "record", "volume"},
    {"set_voice_ex_volume", "record, volume, apply", ""},
    {"voice_check_enable", "on", ""},
    {"voice_autopan_initialize", "range", ""},
    {"voice_autopan_enable", "on", ""},
    {"set_voice_autopan", "entry, value, prefix, fixed", ""},
    {"is_voice_autopan_enable", "", "1 or 0"},
    {"voice_wait", "slot", ""},
    {"voice_mute", "flag", ""},
    {"voice_call", "entry, file, start, end", ""},
    {"voice_call_clear", "entry", ""},
    {"voice_set_speed", "speed", "previous speed"},
    {"voice_get_speed", "", "speed"},
    {"is_voice_playing", "", "1 or 0"},
    {"is_voice_audible", "", "1 or 0"},
    {"set_system_voice_volume", "volume", ""},
    {"system_voice_get_volume", "", "volume"},
    {"system_voice_mute", "flag", ""},
    // background voices
    {"bgv_play", "slot, file, flags, fade ms", "slot"},
    {"bgv_stop", "slot, fade ms", ""},
    {"bgv_enable", "slot, flag", ""},
    {"bgv_pause", "slot, pause, fade ms", ""},
    {"bgv_mute", "flag", ""},
    {"set_bgv_volume", "volume", ""},
    {"get_bgv_volume", "", "volume"},
    {"set_bgv_auto_volume", "slot, prefix", ""},
    // sound effects
    {"se_load", "file, channel, type", ""},
    {"se_play", "channel, flags, fade ms", ""},
    {"se_play_ex", "channel, file, flags, fade ms, type", "channel"},
    {"se_stop", "channel, fade ms", ""},
    {"se_set_volume", "volume, type", ""},
    {"se_get_volume", "type", "volume"},
    {"se_unload", "channel", ""},
    {"se_wait", "channel", ""},
    {"set_se_info", "entry, prefix, volume, on", ""},
    {"get_se_ex_volume", "entry", "volume"},
    {"set_se_ex_volume", "entry, volume", ""},
    {"se_enable", "entry, flag", ""},
    {"is_se_enable", "entry", "1, 0 or -1"},
    {"se_set_pan", "level", ""},
    {"se_mute", "flag, type", ""},
    {"se_set_freq", "channel, frequency, apply", ""},
    {"se_get_ch_freq", "channel", "Hz or -1"},
    {"se_play_ch_ex", "channel, file, flags, fade ms, type, volume, frequency", "channel"},
    {"se_set_ch_volume", "channel, volume, apply", ""},
};
// clang-format on

}  // namespace

// Returns a span over the whole array, sized by the array's bound. Its static storage keeps the
// span, and any row pointer a lookup returns, valid for the rest of the run.
std::span<const Signature> text_signatures() {
  // Result text may carry a note in parentheses, as in bgm_play's "channel (0 or 1)" or
  // voice_play's "slot (0: no file)", or list several outcomes, as in msp_set_volume's "1, 0 or
  // -1". Every popped argument still gets a name, "unused" twice in spectrum_create, so the count
  // of names matches the count taken.
  return kSignatures;
}

}  // namespace cmdref
