#include "platform/window_image.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>  // the protocol types that shmproto.h is written in
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shmproto.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

namespace platform {

struct WindowImage {
  SDL_Window* sdl = nullptr;
  Display* display = nullptr;
  ::Window drawn_on = 0;  // the X window that gc was made for
  GC gc = nullptr;
  XImage* image = nullptr;  // over the surface's pixels, which it owns
  SDL_Surface* surface = nullptr;
  // The window and size that no surface could be made for, not asked about again.
  ::Window failed_on = 0;
  int failed_w = 0, failed_h = 0;
};

namespace {

// The attach that the question waits for: its connection and the serial it was sent from, and
// whether the server refused it.
Display* g_asked = nullptr;
unsigned long g_asked_from = 0;
bool g_refused = false;
XErrorHandler g_handler_before = nullptr;

// Takes the server's answer to our attach alone; every other error goes where it went before.
int on_attach_error(Display* display, XErrorEvent* error) {
  if (display == g_asked && error->serial >= g_asked_from && error->minor_code == X_ShmAttach) {
    g_refused = true;
    return 0;
  }
  return g_handler_before ? g_handler_before(display, error) : 0;
}

// Whether the server offers shared memory but will not attach a segment of this client's. The
// segment is made as SDL makes its own (a server that cannot tell the client's user judges by
// the permissions for all), so that the answer is the one SDL's would get.
bool shared_memory_refused(Display* display) {
  if (!XShmQueryExtension(display)) return false;  // SDL's surface then sends plain images
  XShmSegmentInfo segment{};
  segment.shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0777);
  if (segment.shmid < 0) return false;  // so will SDL's, when it cannot make its own
  segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(segment.shmid, IPC_RMID, nullptr);
    return false;
  }
  segment.readOnly = False;
  g_asked = display;
  g_asked_from = NextRequest(display);
  g_refused = false;
  g_handler_before = XSetErrorHandler(on_attach_error);
  const bool sent = XShmAttach(display, &segment);
  XSync(display, False);
  XSetErrorHandler(g_handler_before);
  g_asked = nullptr;
  const bool refused = g_refused || !sent;
  if (!refused) XShmDetach(display, &segment);
  shmdt(segment.shmaddr);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  return refused;
}

bool x11_info(SDL_Window* window, SDL_SysWMinfo* info) {
  SDL_VERSION(&info->version);
  return SDL_GetWindowWMInfo(window, info) && info->subsystem == SDL_SYSWM_X11;
}

void free_pixels(WindowImage* image) {
  SDL_FreeSurface(image->surface);
  image->surface = nullptr;
  if (image->image) XDestroyImage(image->image);  // a client-side record and its pixels
  image->image = nullptr;
}

}  // namespace

WindowImage* window_image_for(SDL_Window* window) {
  // SDL's surface goes through a texture unless the hint says no (SDL reads "0" and "false").
  if (SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_TRUE)) return nullptr;
  SDL_SysWMinfo info;
  if (!x11_info(window, &info) || !shared_memory_refused(info.info.x11.display)) return nullptr;
  auto* image = new WindowImage;
  image->sdl = window;
  image->display = info.info.x11.display;
  return image;
}

SDL_Surface* window_image_surface(WindowImage* image) {
  int w = 0, h = 0;
  SDL_GetWindowSize(image->sdl, &w, &h);
  SDL_SysWMinfo info;
  if (!x11_info(image->sdl, &info)) return nullptr;
  // SDL makes the X window again when a GL renderer is put on a window made without GL.
  const ::Window window = info.info.x11.window;
  if (image->surface && image->drawn_on == window && image->surface->w == w &&
      image->surface->h == h) {
    return image->surface;
  }
  free_pixels(image);
  if (w <= 0 || h <= 0) return nullptr;
  if (image->failed_on == window && image->failed_w == w && image->failed_h == h) return nullptr;
  image->failed_on = window;
  image->failed_w = w;
  image->failed_h = h;
  Display* display = image->display;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return nullptr;
  const Visual* visual = attributes.visual;
  // SDL takes a DirectColor visual where there is one (for its gamma ramps) and sets its maps to
  // pass each channel as it is: pixels are laid out by the masks, as with TrueColor.
  if (!visual || (visual->c_class != TrueColor && visual->c_class != DirectColor)) return nullptr;
  XImage* x =
      XCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                   nullptr, static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
  if (!x) return nullptr;
  // The pixels are written as the processor lays out its words; Xlib reorders them for a server
  // of the other byte order.
  x->byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
  const Uint32 format = SDL_MasksToPixelFormatEnum(
      x->bits_per_pixel, static_cast<Uint32>(visual->red_mask),
      static_cast<Uint32>(visual->green_mask), static_cast<Uint32>(visual->blue_mask), 0);
  x->data = static_cast<char*>(std::calloc(static_cast<size_t>(h), x->bytes_per_line));
  SDL_Surface* surface = format == SDL_PIXELFORMAT_UNKNOWN || !x->data
                             ? nullptr
                             : SDL_CreateRGBSurfaceWithFormatFrom(x->data, w, h, x->bits_per_pixel,
                                                                  x->bytes_per_line, format);
  if (!surface) {
    XDestroyImage(x);
    return nullptr;
  }
  if (!image->gc || image->drawn_on != window) {
    if (image->gc) XFreeGC(display, image->gc);
    XGCValues values{};
    values.graphics_exposures = False;
    image->gc = XCreateGC(display, window, GCGraphicsExposures, &values);
    image->drawn_on = window;
  }
  image->image = x;
  image->surface = surface;
  image->failed_on = 0;
  return surface;
}

bool window_image_show(WindowImage* image, const SDL_Rect* rects, int count) {
  if (!image->surface || !image->gc) return false;
  const SDL_Rect all{0, 0, image->surface->w, image->surface->h};
  if (!rects) {
    rects = &all;
    count = 1;
  }
  for (int i = 0; i < count; ++i) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&rects[i], &all, &r)) continue;
    XPutImage(image->display, image->drawn_on, image->gc, image->image, r.x, r.y, r.x, r.y,
              static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
  }
  XFlush(image->display);
  return true;
}

void window_image_destroy(WindowImage* image, bool display_there) {
  if (!image) return;
  free_pixels(image);
  if (image->gc && display_there) XFreeGC(image->display, image->gc);
  delete image;
}

}  // namespace platform
