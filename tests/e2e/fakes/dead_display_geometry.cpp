// Preloaded into the game by the display-loss test: Xlib's XGetGeometry, with what a dead
// connection leaves behind made the same in every run. On a connection that is gone Xlib answers
// nothing and writes nothing where the size was to go, so a caller that does not look at the
// answer (the GL library, sizing the window's buffers) takes whatever its variables held. Here
// they hold 32993 x 0, a size seen so, which no frame fits; a live connection answers as ever.
#include <X11/Xlib.h>

#include "next_definition.h"

extern "C" __attribute__((visibility("default"))) Status XGetGeometry(
    Display* display, Drawable drawable, ::Window* root, int* x, int* y, unsigned* width,
    unsigned* height, unsigned* border, unsigned* depth) {
  using Real = Status (*)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*,
                          unsigned*, unsigned*);
  static const Real real = fakes::next_definition<Real>("XGetGeometry");
  if (width) *width = 32993;
  if (height) *height = 0;
  return real ? real(display, drawable, root, x, y, width, height, border, depth) : 0;
}
