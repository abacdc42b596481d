// The browser page around the game (the WebAssembly build, scripts/web.sh).
//
// One tab plays at a time: the page takes a Web Lock on the store before it starts the
// game; a later tab says the game is open in another tab and offers "Play here", which
// takes the lock over: the tab that had it pauses a level in play, commits, copies
// what it wrote and stops its frame loop (mazegame_hand_over), then says so itself.
// The page (web_page.js, run before main) mounts the browser's persistent storage
// (emscripten's IndexedDB file system) on kDataDir and loads it before main() starts,
// so the progress store opens there as it would on disk. From then on:
//   - SyncStorage copies the folder back to IndexedDB: only the files this tab changed
//     since it loaded or last copied them, never over a newer one another tab stored
//     (platform/storage_copy.h); the app calls it after each commit that wrote
//     something, and the page when it is hidden or left;
//   - a hidden or left page is a hidden window to the game (Engine::SetShown): no
//     game time passes and a level in play pauses, until the page shows again;
//   - the browser's back gesture or button comes to the game as the back key;
//   - sound starts with the first touch, click or key (browsers allow no sooner;
//     the page's player: web_audio.h);
//   - a trackpad's pinch, which the browser sends as the wheel with Ctrl and no Ctrl
//     key, is the wheel with Ctrl to the game (WheelWithCtrl), and never zooms the page;
//   - RunFrameLoop hands the frame loop to the browser's animation callback, paced to
//     the engine's frame-rate target (a 120 Hz screen gets 60 game frames).
// The page's own figures (Module.mazeStats): the time from page load to the first
// frame, the frame count and the mean and worst frame cost in milliseconds.
#pragma once

class Engine;

namespace WebPage {

inline constexpr const char* kDataDir = "/data";

// Copies what this tab changed in the data folder to IndexedDB. One copy runs at a
// time; a call during one makes one more run after it, so that the last write is always
// copied.
void SyncStorage();

// Asks the browser to keep the site's storage (not to evict it when space runs short):
// called once the player has progress to lose. The page asks once.
void KeepStorage();

// Runs the engine's frames from the browser's animation callback and never returns
// (main's locals stay alive: the stack is not unwound). On quit it commits, copies the
// storage and shows the page's closing screen, whose PLAY AGAIN loads the game anew.
[[noreturn]] void RunFrameLoop(Engine& engine);

// The page's last wheel turn came with Ctrl held (a Ctrl key, or a trackpad's pinch).
bool WheelWithCtrl();

}  // namespace WebPage
