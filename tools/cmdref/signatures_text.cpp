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
};
// clang-format on

}  // namespace

std::span<const Signature> text_signatures() {
  return kSignatures;
}

}  // namespace cmdref
