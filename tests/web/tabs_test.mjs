// One tab plays at a time, and no tab's copy of the storage undoes another's progress.
// Tab A starts the game and is left at home; tab B, opened on level 1, says the game is
// open in another tab and does not start until "Play here", which stops A (its frames
// stand still and it says so). B clears level 1 and closes. A, the stale tab, then
// copies its folder to the browser's storage, as an idle tab once did every 3 s: it
// wrote nothing since it loaded, so it must copy nothing. A new tab C starts at once
// and finds level 1 cleared and level 2 open; A's own "Play here" (a reload) takes the
// game over from C, which stops in turn.
//
// Its waits are counted in the frames of whichever tab runs the game.
import {
  fail, firstFrame, frames, gameFrames, goTo, openPage, playLevel1, run, shot, takeFirstSignIn, url, within, withinOf,
} from './harness.mjs';

const NOTICE = 'Slide Maze is open in another tab';
const noticeShown = () => {
  const n = document.getElementById('elsewhere');
  return !!n && getComputedStyle(n).display !== 'none';
};
const gameRuns = () => typeof Module !== 'undefined' && !!Module.mazeStats && Module.mazeStats.frames > 0;
const copyDone = () => !Module.mazeStorage.busy && !Module.mazeStorage.again;

// The tab `page` runs no game: the notice is up and its frames stand still while
// `clock` runs 60 of its own.
async function standsStill(clock, page, who) {
  const text = await page.evaluate(() => document.getElementById('elsewhere').innerText);
  if (!text.includes(NOTICE) || !/Play here/i.test(text)) fail(`${who} reads "${text}"`);
  await clock.bringToFront();
  const before = await page.evaluate(() => (typeof Module !== 'undefined' && Module.mazeStats ? Module.mazeStats.frames : 0));
  await frames(clock, 60);
  const after = await page.evaluate(() => (typeof Module !== 'undefined' && Module.mazeStats ? Module.mazeStats.frames : 0));
  if (after !== before) fail(`${who} ran ${after - before} frames while another tab had the game`);
}

async function levels(page) {
  return page.evaluate(() => [1, 2, 3].map((n) => Module._mazegame_level_value(0, n)));
}

run(async ({ newPage, errors }) => {
  // Tab A: a first start, signed in and set up, left at home.
  const a = await newPage();
  await openPage(a.page, url);
  await takeFirstSignIn(a.page, a.cdp);
  await within(a.page, 'the set-up copied to the browser storage', 600,
               () => Module.mazeStorage.copies > 0 && !Module.mazeStorage.busy);

  // Tab B, opened on level 1, finds the game open in A.
  const b = await newPage();
  await goTo(b.page, url + '?level=1&mode=classic');
  await withinOf(a.page, b.page, 'the notice in the second tab', 600, noticeShown);
  await b.page.bringToFront();
  await shot(b.page, 'tabs-1-notice');
  if (await b.page.evaluate(gameRuns)) fail('the second tab runs the game beside the first');
  await standsStill(a.page, b.page, 'the second tab');

  // "Play here": B takes the game over, A stops and says so.
  await b.page.bringToFront();
  await b.page.click('#play-here');
  await firstFrame(b.page, 'the second tab after "Play here"');
  await withinOf(b.page, a.page, 'the first tab handing over', 120, noticeShown);
  await a.page.bringToFront();
  await shot(a.page, 'tabs-2-handed-over');
  await standsStill(b.page, a.page, 'the first tab');

  // B clears level 1; the clear is copied to the storage.
  await b.page.bringToFront();
  await playLevel1(b.page, b.cdp, 'tabs-b');
  await within(b.page, 'level 1 cleared in the second tab', 900, () => Module._mazegame_level_value(0, 1) >= 1);
  await within(b.page, 'the clear copied to the browser storage', 600, copyDone);

  // B closes. A, which loaded the storage before the clear and has handed the game
  // over, copies its folder as an idle tab did every 3 s: nothing of it changed since
  // it loaded it, so nothing of it goes over B's progress.
  await b.page.close();
  const aCopies = await a.page.evaluate(() => Module.mazeStorage.copies);
  await a.page.evaluate(() => Module.mazeSync());
  // No tab runs the game now (the copy is the browser's storage at work): the ceiling
  // bounds this one wait.
  await a.page.bringToFront();
  await a.page.waitForFunction((n) => Module.mazeStorage.copies > n && !Module.mazeStorage.busy,
                               { timeout: 0, polling: 100 }, aCopies);
  if (await a.page.evaluate(() => Module.mazeStorage.failures)) fail("the stale tab's copy failed");

  // A new tab C starts at once (nobody holds the game) from B's progress.
  const c = await newPage();
  await openPage(c.page, url);
  if (await c.page.evaluate(noticeShown)) fail('the new tab says the game is open elsewhere');
  const [l1, l2, l3] = await levels(c.page);
  if (!(l1 >= 1 && l1 <= 3) || l2 !== 0 || l3 !== -1)
    fail(`the new tab reads levels 1-3 as ${l1}/${l2}/${l3}, not cleared/0/-1`);

  // The stopped A's "Play here" loads it again and takes the game over from C.
  await a.page.bringToFront();
  await Promise.all([a.page.waitForNavigation({ timeout: 0 }), a.page.click('#play-here')]);
  await firstFrame(a.page, 'the first tab taken back');
  await withinOf(a.page, c.page, 'the new tab handing over', 120, noticeShown);
  await standsStill(a.page, c.page, 'the new tab');
  const [m1, m2] = await levels(a.page);
  if (!(m1 >= 1) || m2 !== 0) fail(`the first tab, taken back, reads levels 1-2 as ${m1}/${m2}`);
  if (errors.length) fail('the pages reported errors:\n  ' + errors.join('\n  '));
  console.log(`web test: one tab at a time; level 1 cleared in the second tab (${l1} stars) survived the ` +
              'stale tab and reached a new one');
}, 'tabs test');
