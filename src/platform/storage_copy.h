// What a copy of the player's folder to lasting storage does with each file (the
// browser page keeps its folder in IndexedDB and copies it there after writes).
//
// Several copies of the game may share that storage (two tabs of the page) and each
// holds the folder as it was when it loaded it. A copy therefore writes only the files
// this copy of the game changed since it last loaded or copied them, and never puts an
// older file over a newer one that another copy stored meanwhile; it removes a stored
// file only if this copy removed it and nobody stored it again since. Any other file in
// the storage belongs to someone else and stays as it is.
#pragma once

namespace StorageCopy {

// The numbers are the page's too (web_page.js).
enum class Action {
  Keep = 0,    // leave the stored file (or its absence) as it is
  Write = 1,   // store the folder's file
  Remove = 2,  // remove the stored file
};

// A file's modification time (any clock the folder and the storage share, e.g. ms
// since 1970); kAbsent where the file is not there.
inline constexpr double kAbsent = -1;

// `local`: the file in the folder now; `base`: the file as this copy of the game last
// loaded it from the storage or copied it there; `stored`: the file in the storage now.
constexpr Action Decide(double local, double base, double stored) {
  if (local == base) return Action::Keep;  // not changed here (absent both times included)
  if (local == kAbsent)                    // removed here: unless stored again meanwhile
    return stored != kAbsent && stored == base ? Action::Remove : Action::Keep;
  // Changed or made here: unless the storage holds this very file or a newer one.
  return stored == kAbsent || stored < local ? Action::Write : Action::Keep;
}

}  // namespace StorageCopy
