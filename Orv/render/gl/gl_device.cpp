#include "Orv/render/gl/gl_device.h"

#include <cassert>

#include "Orv/render/render_state.h"
#include "platform/gl_context.h"

GlRenderer* gl_device() {
  GlRenderer* g = orv_render().gl;
#ifndef NDEBUG
  // Debug builds: a GL entry on a thread without the context is a fault of the caller.
  assert(!g || platform::gl_context_current_here(g->context));
#endif
  return g;
}
