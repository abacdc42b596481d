// The zoom of big boards in the browser: on level 1000 two fingers spread apart zoom the
// board (and the piece stays where it was: a pinch is no swipe), a double tap shows the
// whole board again, and the wheel with Ctrl (as a trackpad's pinch sends it, with no
// Ctrl key down) zooms the board, never the page. Level 1's board does not zoom.
//
// Its waits are counted in the game's frames; MAZE_WEB_CEILING_MS is the wall time it
// may take.
import { PHONE, fail, frames, openPage, run, shot, url, waiting, within } from './harness.mjs';

const zoomOf = (page) => page.evaluate(() => Module._mazegame_board_zoom());

// Two fingers round the middle of the board, spread from 60 to 60 * `scale` CSS pixels
// apart, one touch event a game frame.
async function pinch(page, cdp, scale) {
  const x = PHONE.width / 2, y = PHONE.height * 0.55, d0 = 60;
  const points = (d) => [{ x: x - d / 2, y, id: 0 }, { x: x + d / 2, y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(d0) });
  for (let i = 1; i <= 6; ++i) {
    await frames(page, 1);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(d0 * (1 + ((scale - 1) * i) / 6)) });
  }
  await frames(page, 1);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(page, 2);
}

// The wheel turned with Ctrl as the browser reports a trackpad's pinch: ctrlKey set, no
// Ctrl key down before it.
async function ctrlWheel(page, cdp, deltaY) {
  const x = PHONE.width / 2, y = PHONE.height * 0.55;
  await cdp.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
  await cdp.send('Input.dispatchMouseEvent', { type: 'mouseWheel', x, y, deltaX: 0, deltaY, modifiers: 2 });
  await frames(page, 3);
}

async function openLevel(page, level) {
  await openPage(page, `${url}?level=${level}&services=off`);
  await within(page, `level ${level} in play`, 900, () => Module._mazegame_stage_state() === 1);
  await frames(page, 30);
}

run(async ({ newPage, errors }) => {
  const { page, cdp } = await newPage();
  await openLevel(page, 1000);
  if ((await zoomOf(page)) !== 1) fail(`level 1000 starts at zoom ${await zoomOf(page)}`);

  waiting('a pinch on level 1000');
  await pinch(page, cdp, 2);
  const pinched = await zoomOf(page);
  if (!(pinched > 1.8 && pinched <= 2.5)) fail(`two fingers spread twice as far apart: zoom ${pinched}`);
  await shot(page, 'zoom-pinched');

  waiting('a double tap');
  const at = { x: PHONE.width / 2, y: PHONE.height * 0.55 };
  for (let i = 0; i < 2; ++i) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
    await frames(page, 1);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await frames(page, 1);
  }
  await frames(page, 2);
  if ((await zoomOf(page)) !== 1) fail(`a double tap left zoom ${await zoomOf(page)}`);

  waiting('the wheel with Ctrl');
  await ctrlWheel(page, cdp, -400);
  const wheeled = await zoomOf(page);
  if (!(wheeled > 1.3)) fail(`the wheel with Ctrl: zoom ${wheeled}`);
  const pageScale = await page.evaluate(() => (window.visualViewport ? window.visualViewport.scale : 1));
  if (pageScale !== 1) fail(`the page itself zoomed to ${pageScale}`);
  await shot(page, 'zoom-wheel');
  if ((await page.evaluate(() => Module._mazegame_stage_state())) !== 1) fail('the level left its play');

  // Level 1's cells are big: nothing zooms it.
  await page.close();
  const other = await newPage();
  await openLevel(other.page, 1);
  await pinch(other.page, other.cdp, 2);
  await ctrlWheel(other.page, other.cdp, -400);
  if ((await zoomOf(other.page)) !== 1) fail(`level 1 zoomed to ${await zoomOf(other.page)}`);

  if (errors.length) fail('page errors: ' + errors.join(' | '));
}, 'zoom test');
