// The floor of a cold start: a bare SDL program that makes a software renderer, clears
// and presents once, then quits. Timed beside `mazegame --frames 1` with hyperfine
// (see bench/render/cold_start.sh).
//   bare_start            offscreen: a surface and SDL_CreateSoftwareRenderer
//   bare_start --window   a 540 x 960 window with SDL's software renderer
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool window = argc > 1 && std::strcmp(argv[1], "--window") == 0;
  if (SDL_Init(window ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : 0) != 0) {
    std::fprintf(stderr, "bare_start: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* w = nullptr;
  SDL_Surface* s = nullptr;
  SDL_Renderer* r = nullptr;
  if (window) {
    w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, 0);
    if (w != nullptr) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  } else {
    s = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s != nullptr) r = SDL_CreateSoftwareRenderer(s);
  }
  if (r == nullptr) {
    std::fprintf(stderr, "bare_start: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(r, 28, 31, 38, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  SDL_DestroyRenderer(r);
  if (w != nullptr) SDL_DestroyWindow(w);
  if (s != nullptr) SDL_FreeSurface(s);
  SDL_Quit();
  return 0;
}
