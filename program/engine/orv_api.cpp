#include "engine/orv_api.h"

// The process's: bound when the library is loaded, before the game's record exists.
OrvApi orv;

const char* orv_api_bind(OrvSymbolLookup lookup, void* context) {
#define ORV_EXPORT(ret, name, params)                                 \
  orv.name = reinterpret_cast<ret(*) params>(lookup(#name, context)); \
  if (!orv.name) return #name;
#include "orv/exports.h"
#undef ORV_EXPORT
  return nullptr;
}
