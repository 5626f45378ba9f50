#include "Orv/core_record.h"

#include "Orv/core_alive.h"

CoreRecord& orv_core() {
  // Never taken apart: the process may end (a library's exit(), Xlib's on a display it cannot
  // reach) while the game's threads still run or wait on the record's queues and events, and
  // destroying them under those threads would block the exit for good (a condition variable
  // that a thread waits on) or abort it (a thread not yet joined).
  static CoreRecord& core = *new CoreRecord;
  return core;
}

bool orv_core_alive() {
  return orv_core().alive.load();
}

CoreServices& orv_services() {
  return orv_core().services;
}

TaskScheduler& task_scheduler() {
  return orv_core().services.tasks;
}

WorkPools& orv_work_pools() {
  return orv_core().services.work_pools;
}

RandomTable& orv_random_table() {
  return orv_core().services.random;
}

std::atomic<int32_t>& orv_alloc_count() {
  return orv_core().alloc_count;
}

FileRecord& orv_files() {
  return orv_core().files;
}

ProcessRecord& orv_process() {
  return orv_core().process;
}

GeometryState& orv_geometry() {
  return orv_core().geometry;
}

PresentBuffer& orv_present() {
  return orv_core().present;
}

DebugState& orv_debug() {
  return orv_core().debug;
}

RenderState& orv_render() {
  return orv_core().render;
}

ImagePool& orv_image_pool() {
  return orv_core().render.images;
}

SpriteInfoCache& orv_sprite_info_cache() {
  return orv_core().render.info_cache;
}

FontState& font_state() {
  return orv_core().fonts;
}
