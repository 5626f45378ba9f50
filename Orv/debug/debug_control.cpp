/*
 * Routes the hotkeys under the render lock: any running tool is closed whatever `which` says;
 * otherwise `which` opens its tool, and unknown values open nothing.
 */
#include "Orv/debug/debug_control.h"

#include "Orv/core/render_lock.h"
#include "Orv/debug/debug_camera.h"
#include "Orv/debug/debug_sprite.h"
#include "Orv/debug/debug_tool.h"

bool debug_control(int32_t which) {
  RenderLockScope lock;
  if (debug_control_open()) return debug_tool_close();
  switch (which) {
    case kDebugToolSprite:
      return open_sprite_tool();
    case kDebugToolCamera:
      return open_camera_tool();
    default:
      return false;
  }
}
