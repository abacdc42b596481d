// The notch: on a phone whose notch and home bar leave a smaller safe area, the HUD of a
// level keeps clear of the insets. Headless Chromium reports no insets, so the page's
// test hook sets them (as env(safe-area-inset-*) would): 47 CSS pixels at the top and
// 34 at the bottom of a 390 x 844 phone. A frame of level 1 in play must show nothing
// but the backdrop above the top inset, and the HUD right under it.
//
// Its waits are counted in the game's frames.
import { fail, frames, openPage, run, shot, url, within } from './harness.mjs';

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const INSETS = { top: 47, right: 0, bottom: 34, left: 0 };

// The colours of a band of rows of a screenshot (CSS pixels), in the page.
async function bandColours(page, png, y0, y1) {
  return page.evaluate(async (data, from, to, scale) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, Math.round(from * scale), c.width, Math.round((to - from) * scale)).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return seen.size;
  }, png, y0, y1, PHONE.deviceScaleFactor);
}

run(async ({ newPage, errors }) => {
  const { page } = await newPage(PHONE);
  await openPage(page, url + '?level=1&mode=classic&services=off');
  await page.evaluate((i) => Module.mazeSafeArea.test(i), INSETS);
  await within(page, 'level 1 in play', 600, () => Module._mazegame_stage_state() === 1);
  await frames(page, 30);
  await shot(page, 'safe-area');
  const png = await page.screenshot({ encoding: 'base64' });
  const above = await bandColours(page, png, 0, INSETS.top - 1);
  const under = await bandColours(page, png, INSETS.top, INSETS.top + 60);
  if (above !== 1) fail(`the top inset shows ${above} colours, not the backdrop alone: the HUD reaches under the notch`);
  if (under < 4) fail(`right under the top inset only ${under} colours: no HUD there`);
  if (errors.length) fail('the page reported errors:\n  ' + errors.join('\n  '));
  console.log(`web test: at ${PHONE.width}x${PHONE.height} with insets ${INSETS.top}/${INSETS.bottom} the HUD keeps under the notch`);
}, 'safe area test');
