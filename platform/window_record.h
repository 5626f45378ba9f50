// The record behind platform::Window, shared by the window's own files (window.cpp: the window
// and its events; window_present.cpp: showing frames). Nothing outside platform/ includes it.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace platform {

struct WindowImage;

struct Window {
  SDL_Window* sdl = nullptr;
  // The surface frames are shown in when it is not SDL's own (window_image.h); null when it is.
  WindowImage* image = nullptr;
  // SDL's own surface, where it serves, is made with SDL's memory unrouted (sdl_memory.h): under
  // X it may be an image whose pixels Xlib frees.
  bool surface_unrouted = false;
  // The present's reusable state (window thread). Nearest-neighbour stretch: the source column
  // of each target column, for the pair of widths in columns_src/columns_dst. Smooth stretch:
  // per target column the left and right source columns and the right one's weight (0..63),
  // for the widths in linear_src/linear_dst, and two source rows already stretched across
  // (row_of: which source row each holds, -1 for none).
  std::vector<int32_t> columns;
  int32_t columns_src = 0, columns_dst = 0;
  std::vector<int32_t> left, right;
  std::vector<uint32_t> weight;
  std::vector<uint64_t> pairs;  // (64 - weight, weight) as byte pairs over four channels
  int32_t linear_src = 0, linear_dst = 0;
  std::vector<uint32_t> rows[2];
  int32_t row_of[2] = {-1, -1};
  SDL_Surface* stretched = nullptr;  // a smooth stretch for a target of another layout
  // What the window surface shows: a frame of shown_w x shown_h drawn into shown_to, smoothly
  // or not, without overlays, on the surface `shown_on` (of shown_sw x shown_sh); null when it
  // holds anything else (a fill, overlays, nothing yet). A present of a few changed rectangles
  // draws only those over it.
  const SDL_Surface* shown_on = nullptr;
  int shown_sw = 0, shown_sh = 0;
  int32_t shown_w = 0, shown_h = 0;
  int shown_to[4] = {};
  bool shown_smooth = false;
  std::vector<SDL_Rect> areas;  // the client rectangles of a present in part
};

}  // namespace platform
