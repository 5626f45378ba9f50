/*
 * Routes clicks in window 106 back to the camera tool through the handler it registers; clicks in
 * other windows, or with no handler, give false.
 */
#include "Orv/debug/debug_dialog_view.h"

#include <atomic>

#include "Orv/core/render_lock.h"

namespace {

std::atomic<DebugDialogCommand> g_camera_command{nullptr};

}  // namespace

void debug_dialog_camera_command_set(DebugDialogCommand command) {
  g_camera_command = command;
}

bool debug_dialog_command(int32_t dialog, int32_t control) {
  if (dialog != kDebugDialogCamera) return false;
  RenderLockScope lock;
  const DebugDialogCommand command = g_camera_command;
  return command && command(control);
}
