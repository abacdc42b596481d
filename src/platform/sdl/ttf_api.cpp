/*
 * Fills a table of SDL_ttf function pointers, either from the linked functions or by looking each
 * name up in a shared library. MAZE_TTF_LIBRARY chooses between the two at build time, and both
 * expand the same macro list.
 */
#include "platform/sdl/ttf_api.h"

#include <SDL_loadso.h>

const char* TtfApi::BuiltLibrary() {
#ifdef MAZE_TTF_LIBRARY
  return MAZE_TTF_LIBRARY;
#else
  return "";
#endif
}

bool TtfApi::LoadBuilt(TtfApi& out, std::string& why) {
#ifdef MAZE_TTF_LIBRARY
  return Load(MAZE_TTF_LIBRARY, out, why);
#else
  (void)why;
#define MAZE_TTF_LINK(name) out.name = &TTF_##name;
  MAZE_TTF_FUNCTIONS(MAZE_TTF_LINK)
#undef MAZE_TTF_LINK
  return true;
#endif
}

bool TtfApi::Load(const char* soname, TtfApi& out, std::string& why) {
  void* lib = SDL_LoadObject(soname);
  if (lib == nullptr) {
    why = SDL_GetError();
    return false;
  }
  // Filled apart from `out`, which is assigned only once the whole list is found.
  TtfApi t;
  bool all = true;
// After the first miss the remaining lookups are skipped, so SDL_GetError below still describes
// that miss.
#define MAZE_TTF_FIND(name)                                                           \
  if (all) {                                                                          \
    t.name = reinterpret_cast<decltype(t.name)>(SDL_LoadFunction(lib, "TTF_" #name)); \
    all = t.name != nullptr;                                                          \
  }
  MAZE_TTF_FUNCTIONS(MAZE_TTF_FIND)
#undef MAZE_TTF_FIND
  if (!all) {
    // SDL's message names the function and the library.
    why = SDL_GetError();
    SDL_UnloadObject(lib);
    return false;
  }
  // Never unloaded: SDL_ttf keeps FreeType's state for the rest of the process.
  out = t;
  return true;
}
