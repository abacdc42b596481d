// Preloaded into a window start (bench/render/cold_start.sh, WINDOW=1) to time its
// first frame: at the first SDL_RenderPresent it writes the monotonic clock, in
// seconds, to the file $FIRST_PRESENT_FILE. The script subtracts the time it started
// the process, so the figure is the start to the first frame on screen, without what
// the program does after it (saving, closing the sound device).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using PresentFn = void (*)(void*);

extern "C" void SDL_RenderPresent(void* renderer) {
  static PresentFn real = nullptr;
  static bool done = false;
  if (real == nullptr) real = reinterpret_cast<PresentFn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (real != nullptr) real(renderer);
  if (done) return;
  done = true;
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const char* path = std::getenv("FIRST_PRESENT_FILE");
  std::FILE* f = path ? std::fopen(path, "w") : nullptr;
  if (f == nullptr) return;
  std::fprintf(f, "%.6f\n", static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9);
  std::fclose(f);
}
