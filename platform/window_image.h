// The window's pixels kept in the process and sent to the X server as plain images, for a
// display that does not let this client share memory with it.
//
// SDL's own window surface under X (without its GL texture: video_init asks for that) lives in
// a shared-memory segment that the server is asked to attach. A server that takes the client
// for a remote one (an ssh forwarding, even to a server on the same machine) refuses the attach
// with an error that SDL does not expect, and Xlib's handler then ends the process before the
// first frame. So the window's display is asked once, as the window is made, whether it lets
// this client attach a segment; where it does not, the window's surface is this one instead:
// the same pixels in the window's own layout, sent with XPutImage (only the rectangles that a
// present names), which any server takes.
//
// For window.cpp and window_present.cpp only; every call is on the window thread.
#pragma once

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace platform {

struct WindowImage;

// A surface of our own for `window` when SDL's would attach shared memory and the display
// refuses that to this client; null when SDL's own serves (another driver, SDL's surface goes
// through a texture, the server lets the segment attach, or does not offer shared memory at all:
// SDL's surface then sends plain images of pixels that Xlib frees, made as sdl_memory.h says).
// It waits for the server's answer. Call it as the window is made, before other threads use the
// display: it puts an X error handler of its own in place while it asks.
WindowImage* window_image_for(SDL_Window* window);

// The surface of the window's current size, in the window's pixel layout, made again when the
// size changed (its pixels are then black). Null when it cannot be made (a window of no size,
// a layout that is not a colour per channel).
SDL_Surface* window_image_surface(WindowImage* image);

// Sends rectangles of the surface (all of it for null) to the window. False without a surface.
bool window_image_show(WindowImage* image, const SDL_Rect* rects, int count);

// Frees it; `display_there`: its resources on the server are freed too (nothing is sent to a
// lost display).
void window_image_destroy(WindowImage* image, bool display_there);

}  // namespace platform
