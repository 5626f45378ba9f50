/*
 * Checks each voice name a mix list may hold and joins the names as 32-byte zero-padded fields.
 * The whole list is refused at the first bad name.
 */
#include "mix_list.h"

#include "program/text/sound/voice_mix_list.h"

namespace mixlist {
namespace {

// True when the name ends in a dot and one to four letters or digits.
bool has_extension(const std::string& name) {
  // Only the last dot counts: "a.b.ogg" has extension "ogg", and "v.01" counts too, since digits
  // qualify.
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return false;
  const size_t length = name.size() - dot - 1;
  if (length < 1 || length > 4) return false;
  for (size_t i = dot + 1; i < name.size(); ++i) {
    const char c = name[i];
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) return false;
  }
  return true;
}

// Records the reason only when a place for it is given and always yields false, so callers can
// return its result directly.
bool refuse(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

}  // namespace

bool mix_list_bytes(const std::vector<std::string>& names, std::string* out, std::string* error) {
  if (names.empty()) return refuse(error, "no name given");
  if (names.size() > engine::kMixMaxEntries) {
    return refuse(error, std::to_string(names.size()) + " names given; the game plays at most " +
                             std::to_string(engine::kMixMaxEntries));
  }
  std::string bytes;
  for (const std::string& name : names) {
    if (name.empty()) return refuse(error, "a name is empty");
    // With at most 31 bytes, each 32-byte field keeps at least one zero byte after its name.
    if (name.size() > 31) return refuse(error, name + ": longer than 31 bytes");
    if (has_extension(name)) {
      return refuse(error, name +
                               ": give the name without its extension (the game adds .ogg "
                               "or .wav)");
    }
    std::string field = name;
    // resize pads with zero bytes: "v01" becomes its three bytes followed by 29 zeros.
    field.resize(32, '\0');
    bytes += field;
  }
  *out = std::move(bytes);
  return true;
}

}  // namespace mixlist
