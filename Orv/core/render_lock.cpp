/*
 * Forwards the four render-lock calls to the installed operations; a missing operation makes
 * enter, try-enter and held-here return false and leave do nothing.
 */
#include "Orv/core/render_lock.h"

namespace {

RenderLockOps g_ops{};

}  // namespace

void render_lock_install(const RenderLockOps& ops) {
  g_ops = ops;
}

bool render_lock_enter() {
  return g_ops.enter && g_ops.enter();
}

bool render_lock_try_enter() {
  return g_ops.try_enter && g_ops.try_enter();
}

void render_lock_leave() {
  if (g_ops.leave) g_ops.leave();
}

bool render_lock_held_here() {
  return g_ops.held_here && g_ops.held_here();
}
