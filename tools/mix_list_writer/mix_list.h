// The bytes of a voice mix list: each voice file name (without extension) in a 32-byte field,
// zero-padded, one after the other, no header.
#pragma once

#include <string>
#include <vector>

namespace mixlist {

// False (and out untouched) with the reason in *error (when given) for a list the game cannot
// play whole: no name, more names than the game plays, a name that is empty, longer than 31
// bytes, or that ends in an extension (the game adds .ogg or .wav itself, so "v01.ogg" is
// looked for as "v01.ogg.ogg").
bool mix_list_bytes(const std::vector<std::string>& names, std::string* out,
                    std::string* error = nullptr);

}  // namespace mixlist
