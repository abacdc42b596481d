// The level lists and the fish in the browser build, played with a finger at a phone's
// size: a tap on a locked level shakes it and enters nothing; a list flung away from its
// current level shows the button back to it, which brings the level back and goes; a
// bot clears classic level 20, which carries a fish: the fish is caught and its card
// shows over the clear; the home screen's fish button opens the collection.
//
// Its waits are counted in the game's frames; MAZE_WEB_CEILING_MS (default 240000) is
// the wall time it may take.
import { PHONE, fail, frames, openPage, run, shot, tap, url, waiting, within } from './harness.mjs';

// On an upright phone the canvas's 720 units span the width and it grows to the screen's
// height: what hangs from its top or foot sits that far from the screen's.
const UNIT = PHONE.width / 720;
const atUnits = (x, yFromTop) => [PHONE.width / 2 + x * UNIT, yFromTop * UNIT];
const fromBottom = (x, y) => [PHONE.width / 2 + x * UNIT, PHONE.height - y * UNIT];
const shown = (page) => page.evaluate(() => Module._mazegame_shown());
const bit = { list: 1, jump: 2, shake: 4, collection: 8, newFish: 16 };

// A finger flick up the list, one touch event a game frame: the list runs on after it.
async function flickUp(page, cdp) {
  const x = PHONE.width / 2, y0 = PHONE.height * 0.75, y1 = PHONE.height * 0.3;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y: y0 }] });
  for (let i = 1; i <= 4; ++i) {
    await frames(page, 1);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y0 + ((y1 - y0) * i) / 4 }] });
  }
  await frames(page, 1);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

run(async ({ newPage, errors }) => {
  const { page, cdp } = await newPage();
  await openPage(page, url + '?services=off&ads=off');
  await within(page, 'the first-run setup', 600, () => Module._mazegame_level_value(0, 2) === -1);
  await frames(page, 90);  // the splash gives way to the home screen

  // CLASSIC, the top mode button (95 units above the middle).
  await tap(page, cdp, PHONE.width / 2, PHONE.height / 2 - 95 * UNIT);
  await within(page, 'the classic list', 120, (b) => (Module._mazegame_shown() & b) !== 0, bit.list);
  await frames(page, 60);  // it settles at its head
  await shot(page, 'lists-classic');

  // Level 2, locked: the second button of the first row (the list's top is 210 units
  // under the screen's, its first row 20 under that and 120 tall).
  const [x2, y2] = atUnits(-124, 290);
  await tap(page, cdp, x2, y2);
  await within(page, 'the locked level to shake', 30, (b) => (Module._mazegame_shown() & b) !== 0, bit.shake);
  await within(page, 'the shake to end', 60, (b) => (Module._mazegame_shown() & b) === 0, bit.shake);
  if ((await page.evaluate(() => Module._mazegame_stage_state())) !== -1) fail('a locked level was entered');
  if (((await shown(page)) & bit.list) === 0) fail('the list closed on a locked level');

  // Flung far from level 1, the list shows the way back.
  waiting('the list flung away');
  for (let i = 0; i < 3; ++i) await flickUp(page, cdp);
  await within(page, 'the button back to the current level', 240, (b) => (Module._mazegame_shown() & b) !== 0, bit.jump);
  await frames(page, 120);  // the fling runs out
  await shot(page, 'lists-away');
  const [jx, jy] = fromBottom(0, 122);
  await tap(page, cdp, jx, jy);
  await within(page, 'level 1 back in view', 60, (b) => (Module._mazegame_shown() & b) === 0, bit.jump);
  await shot(page, 'lists-back');

  // A bot clears classic level 20, a fish level, as a player would reach it from a link.
  await openPage(page, url + '?services=off&ads=off&bot&level=20');
  await within(page, 'level 20 cleared', 60 * 90, () => Module._mazegame_stage_state() === 2);
  await within(page, 'the fish caught', 10, () => Module._mazegame_fish_value(0, 20) === 1);
  await within(page, 'the new fish on the clear card', 60, (b) => (Module._mazegame_shown() & b) !== 0, bit.newFish);
  await shot(page, 'fish-clear');

  // The collection, from the fish button at the home screen's top left.
  await openPage(page, url + '?services=off&ads=off&scene=HomeScene');
  await frames(page, 60);
  const [fx, fy] = atUnits(-290, 70);
  await tap(page, cdp, fx, fy);
  await within(page, 'the fish collection', 60, (b) => (Module._mazegame_shown() & b) !== 0, bit.collection);
  await shot(page, 'fish-collection');
  if (errors.length) fail('page errors: ' + errors.join('; '));
  console.log('web test lists_fish: a locked level shook, the way back worked, a fish was caught and collected');
}, 'lists_fish');
