# The browser build's libraries (scripts/web.sh): SDL2, SDL2_ttf, FreeType and SQLite
# built for the browser by scripts/web-deps.sh into MAZE_WEB_PREFIX, under the names
# the desktop build finds them by; the header-only JSON and FlatBuffers headers are
# copied from the host (the host's include folder itself must stay out of sight).
set(MAZE_WEB_PREFIX "" CACHE PATH "Prefix of the libraries built for the browser")
if(NOT EXISTS "${MAZE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "MAZE_WEB_PREFIX (${MAZE_WEB_PREFIX}) holds no browser libraries: run scripts/web.sh")
endif()
set(P "${MAZE_WEB_PREFIX}")

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${P}/include" INTERFACE_LINK_LIBRARIES "${P}/lib/libsqlite3.a")
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${P}/include/SDL2" INTERFACE_LINK_LIBRARIES "${P}/lib/libSDL2.a")
add_library(PkgConfig::SDL2_TTF INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2_TTF PROPERTIES
  INTERFACE_LINK_LIBRARIES "${P}/lib/libSDL2_ttf.a;${P}/lib/libfreetype.a;PkgConfig::SDL2")

set(MAZE_HOST_HEADERS "${CMAKE_BINARY_DIR}/host-headers")
foreach(h nlohmann/json.hpp flatbuffers/flatbuffers.h)
  find_path(dir_${h} ${h} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  get_filename_component(sub ${h} DIRECTORY)
  file(COPY "${dir_${h}}/${sub}" DESTINATION "${MAZE_HOST_HEADERS}")
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${MAZE_HOST_HEADERS}")
add_library(flatbuffers::flatbuffers INTERFACE IMPORTED)
set_target_properties(flatbuffers::flatbuffers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${MAZE_HOST_HEADERS}")
find_program(FLATC flatc NO_CMAKE_FIND_ROOT_PATH REQUIRED)
# libc++ 13 has only <experimental/coroutine> (platform/compat.h), which clang 14 flags.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Frames are not written to PNG files in the page.
add_library(PkgConfig::PNG INTERFACE IMPORTED)
# The page runs on one thread (no shared memory, so no special headers from a server):
# the remote game services, which want a worker thread, are refused there at creation.
add_library(Threads::Threads INTERFACE IMPORTED)
