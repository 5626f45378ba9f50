// The floor of the start-up and idle-frame benchmarks: a bare SDL program that opens a window
// the size of the demo game's screen and presents a frame through the window surface (what the
// software renderer does). By itself it presents one frame, says so on stdout and ends: nothing
// a game program could skip on its way to its first picture. With --still it draws one frame and
// then presents that same still frame 60 times a second (the events polled each frame, as any
// program's loop does) until it is ended: nothing a game program sitting on a still picture
// could skip.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Presents the surface's frame 60 times a second until a quit event.
void present_still(SDL_Window* window, SDL_Surface* surface) {
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      row[x] = SDL_MapRGB(surface->format, uint8_t(x / 5), uint8_t(y / 3), uint8_t(x + y));
    }
  }
  SDL_UnlockSurface(surface);
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t start = SDL_GetPerformanceCounter();
  bool running = true;
  for (uint64_t frame = 1; running; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) running = false;
    }
    SDL_UpdateWindowSurface(window);
    const uint64_t due = start + frame * frequency / 60;
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now < due) SDL_Delay(static_cast<uint32_t>((due - now) * 1000 / frequency));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool still = argc > 1 && std::strcmp(argv[1], "--still") == 0;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
  if (!window) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) return 1;
  if (still) {
    present_still(window, surface);
  } else {
    SDL_FillRect(surface, nullptr, 0);
    SDL_UpdateWindowSurface(window);
    std::puts("first frame shown");
    std::fflush(stdout);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
