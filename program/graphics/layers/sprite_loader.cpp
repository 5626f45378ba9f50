/*
 * Turns an image name into a sprite on the platform's active render list. A name starting with "#"
 * becomes a filled colour sprite; any other name is tried with each kRows extension in turn, and
 * the first loader that returns an id wins. In skip mode the same search makes info records
 * instead, trying the platform's info cache first when it is on. When every attempt fails it logs
 * the failure and where it looked, then returns 0.
 */
#include "graphics/layers/sprite_loader.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data_search.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"

namespace layers {
namespace {

// Any of these bits set in the skip state makes the loaders produce pixel-less records.
constexpr uint32_t kSkipMask = 0x30;  // scene skip or history skip

struct LoaderRow {
  const char* extension;
  bool movie;
};
// The ".mpg" row makes a movie sprite (an info record of the movie's size while skipping).
constexpr LoaderRow kRows[] = {{".vkx", false}, {".mpg", true},  {".tga", false},
                               {".bmp", false}, {".png", false}, {".jpg", false}};

// snprintf cuts a longer name to 259 characters, so the path always ends within the buffer.
void path_of(char (&path)[260], const char* name, const char* extension) {
  std::snprintf(path, sizeof path, "%s%s", name, extension);
}

// The line after "sprite load error": what was tried where, so that a game maker can see
// whether the name, the extension or the place is wrong; or, when a form of the picture is there
// but did not load (the loader has said why), that this file is damaged.
void log_where_looked(const char* name) {
  // Every extension goes into the tried list; a file that is found is reported as damaged, and the
  // not-found line is written only when none of them was found.
  std::vector<std::string> tried;
  bool damaged = false;
  for (const LoaderRow& row : kRows) {
    tried.push_back(row.extension);
    const std::string file = std::string(name) + row.extension;
    std::string where;
    if (!engine::data_file_found(file, &where)) continue;
    engine::vm_log(engine::kLogMain, "  %s is damaged: it is there (%s) but could not be read",
                   file.c_str(), where.c_str());
    damaged = true;
  }
  if (!damaged) {
    engine::vm_log(engine::kLogMain, "%s", engine::not_found_line("picture", name, tried).c_str());
  }
}

}  // namespace

// For example "FF00FF00" gives 0xFF00FF00, "12zz" gives 0x12 and an empty text gives 0; past eight
// digits the earliest ones shift out.
uint32_t parse_color(const char* text) {
  uint32_t value = 0;
  for (; *text; ++text) {
    const char c = *text;
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    value = value << 4 | digit;
  }
  return value;
}

uint32_t sprite_load_by_name(engine::VmContext& vm, const char* name, int32_t width, int32_t height,
                             int32_t priority) {
  return sprite_load_by_name_as(name, width, height, priority,
                                (engine::get_skip_state(vm) & kSkipMask) != 0);
}

uint32_t sprite_load_by_name_as(const char* name, int32_t width, int32_t height, int32_t priority,
                                bool skipping) {
  const uint32_t list = orv.OrvRenderGetActive();
  if (name[0] == '#') {
    // Width and height size colour sprites and movie records; image records are asked for with 0,
    // 0.
    if (skipping) return orv.OrvSpriteInfoCreate(nullptr, width, height, priority);
    const uint32_t color = parse_color(name + 1);
    // The colour is painted only when the sprite was created; a failed create returns 0 without a
    // log line.
    const uint32_t sprite = orv.OrvSpriteCreate(list, width, height, priority);
    if (sprite) orv.OrvSpritePaint(sprite, nullptr, color);
    return sprite;
  }
  char path[260];
  if (skipping) {
    if (orv.OrvSpriteIsUseSpriteInfoCache()) {
      for (const LoaderRow& row : kRows) {
        path_of(path, name, row.extension);
        if (uint32_t s = orv.OrvSpriteInfoCreateFromCache(path, 0, 0, priority)) return s;
      }
    }
    for (const LoaderRow& row : kRows) {
      path_of(path, name, row.extension);
      if (row.movie) {
        if (uint32_t s = orv.OrvMSpriteInfoCreate(path, width, height, priority)) return s;
        continue;
      }
      if (uint32_t s = orv.OrvSpriteInfoCreate(path, 0, 0, priority)) return s;
    }
  } else {
    for (const LoaderRow& row : kRows) {
      path_of(path, name, row.extension);
      if (row.movie) {
        if (uint32_t s = orv.OrvMSpriteLoad(list, path, priority)) return s;
        continue;
      }
      if (uint32_t s = orv.OrvSpriteLoad(list, path, priority)) return s;
    }
  }
  // The 32 bytes at offset 14 go into a zero-filled buffer of 33, so the logged text always ends.
  const auto* pool = static_cast<const char*>(orv.OrvGetlpPool ? orv.OrvGetlpPool() : nullptr);
  if (pool && std::memcmp(pool, "VKX3", 4) == 0) {
    char base[33] = {};
    std::memcpy(base, pool + 14, 32);
    engine::vm_log(engine::kLogMain, "sprite base load error [%s]", base);
  } else {
    engine::vm_log(engine::kLogMain, "sprite load error [%s]", name);
    log_where_looked(name);
  }
  return 0;
}

uint32_t sprite_load_by_name_unlocked(engine::VmContext& vm, const char* name, int32_t width,
                                      int32_t height, int32_t priority) {
  // The lock is left and entered again around the load, so that pair stays balanced on the work
  // thread.
  if (!orv.OrvIsWorkThreadId()) return sprite_load_by_name(vm, name, width, height, priority);
  orv.OrvRenderLockLeave();
  const uint32_t sprite = sprite_load_by_name(vm, name, width, height, priority);
  orv.OrvRenderLockEnter();
  return sprite;
}

}  // namespace layers
