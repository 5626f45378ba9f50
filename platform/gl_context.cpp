/*
 * Makes and runs OpenGL 3.3 core contexts over SDL windows, either on the game's window or on a
 * hidden window it creates and owns. Each call goes through a GlContext that pairs the SDL window
 * with its context. Every call that reaches the display first checks display_lost(), so a lost
 * display is not spoken to again. Creating and binding run under a DisplayStartGuard, while
 * unbinding and swapping run through display_call.
 */
#include "platform/gl_context.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include "platform/display_loss.h"
#include "platform/window.h"

namespace platform {

// The pair behind each handle; the caller frees it only through gl_context_destroy.
struct GlContext {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  // True only for the hidden window from gl_context_create_hidden, which the context destroys with
  // itself.
  bool own_window = false;
};

namespace {

// Asks for a double-buffered 3.3 core context, then reads back what SDL granted. On either failure
// it destroys an owned window, so the caller has nothing left to free.
GlContext* make_context(SDL_Window* window, bool own_window, std::string* error) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GLContext gl = SDL_GL_CreateContext(window);
  if (!gl) {
    if (error) *error = SDL_GetError();
    if (own_window) SDL_DestroyWindow(window);
    return nullptr;
  }
  int major = 0, minor = 0, profile = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  // The versions are folded into one number: 3.2 gives 32 and is refused, while 4.1 gives 41 and
  // is kept.
  if (major * 10 + minor < 33 || profile != SDL_GL_CONTEXT_PROFILE_CORE) {
    if (error) *error = "no OpenGL 3.3 core context";
    SDL_GL_DeleteContext(gl);
    if (own_window) SDL_DestroyWindow(window);
    return nullptr;
  }
  return new GlContext{window, gl, own_window};
}

}  // namespace

GlContext* gl_context_create(Window* window, std::string* error) {
  const DisplayStartGuard guard;
  SDL_Window* sdl = static_cast<SDL_Window*>(window_sdl_handle(window));
  // A window made without SDL_WINDOW_OPENGL cannot take a context, so it is refused before SDL is
  // asked.
  if (!sdl || !(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL)) {
    if (error) *error = "the window was made without OpenGL";
    return nullptr;
  }
  return make_context(sdl, false, error);
}

GlContext* gl_context_create_hidden(int32_t width, int32_t height, std::string* error) {
  // The same attributes are set before the window is made, and make_context sets them again before
  // creating the context.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_Window* sdl = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                     height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!sdl) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  return make_context(sdl, true, error);
}

void gl_context_destroy(GlContext* context) {
  if (!context) return;
  // Unbinding and deleting a window's context speak to its display: a lost one is left as it is.
  if (display_lost()) {
    delete context;
    return;
  }
  // A context current on this thread is unbound before it is deleted.
  if (SDL_GL_GetCurrentContext() == context->gl) SDL_GL_MakeCurrent(context->window, nullptr);
  SDL_GL_DeleteContext(context->gl);
  if (context->own_window) SDL_DestroyWindow(context->window);
  delete context;
}

// Binds the context to the calling thread; fails without touching SDL once the display is lost.
bool gl_context_make_current(GlContext* context, std::string* error) {
  if (!context) return false;
  if (display_lost()) {
    if (error) *error = "the display went away";
    return false;
  }
  const DisplayStartGuard guard;
  if (SDL_GL_MakeCurrent(context->window, context->gl) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  return true;
}

// Unbinds only when this context is the one current on the calling thread; otherwise it does
// nothing.
void gl_context_release(GlContext* context) {
  if (context && !display_lost() && SDL_GL_GetCurrentContext() == context->gl) {
    display_call([context] { SDL_GL_MakeCurrent(context->window, nullptr); });
  }
}

bool gl_context_current_here(const GlContext* context) {
  return context && SDL_GL_GetCurrentContext() == context->gl;
}

void gl_context_swap(GlContext* context) {
  if (context && !display_lost()) display_call([context] { SDL_GL_SwapWindow(context->window); });
}

// SDL sets the interval of the context current on the calling thread; `context` is only checked
// for null.
bool gl_context_set_swap_interval(GlContext* context, int32_t interval) {
  return context && SDL_GL_SetSwapInterval(interval) == 0;
}

void gl_context_drawable_size(GlContext* context, int32_t* width, int32_t* height) {
  int w = 0, h = 0;
  if (context) SDL_GL_GetDrawableSize(context->window, &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

// Reads GL_VERSION and GL_RENDERER through glGetString, looked up by SDL, giving "VERSION /
// RENDERER" with "?" for a null string. Returns empty when the lookup fails.
std::string gl_context_description() {
  auto get = reinterpret_cast<const GLubyte* (*)(GLenum)>(SDL_GL_GetProcAddress("glGetString"));
  if (!get) return "";
  const GLubyte* version = get(GL_VERSION);
  const GLubyte* renderer = get(GL_RENDERER);
  std::string out = version ? reinterpret_cast<const char*>(version) : "?";
  out += " / ";
  out += renderer ? reinterpret_cast<const char*>(renderer) : "?";
  return out;
}

}  // namespace platform
