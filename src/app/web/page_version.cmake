# Run after the page is linked (cmake -P): writes the service worker with the build's
# version, a hash of the files it keeps, so that a new build installs a new worker.
#   -DPAGE=DIR -DTEMPLATE=sw.js -DFILES=a,b,c
string(REPLACE "," ";" FILES "${FILES}")
set(all "")
foreach(f IN LISTS FILES)
  file(SHA256 "${PAGE}/${f}" h)
  string(APPEND all "${f}:${h}\n")
endforeach()
file(READ "${PAGE}/index.html" html)
string(APPEND all "index.html:${html}")
string(SHA256 MAZE_PAGE_VERSION "${all}")
string(SUBSTRING "${MAZE_PAGE_VERSION}" 0 16 MAZE_PAGE_VERSION)
list(TRANSFORM FILES PREPEND "'")
list(TRANSFORM FILES APPEND "'")
list(JOIN FILES ", " MAZE_PAGE_FILES)
configure_file("${TEMPLATE}" "${PAGE}/sw.js" @ONLY)
