// The browser build in a real (headless) Chromium at a phone's size with touch: the
// first visit plays classic level 1 to its clear with finger swipes, the page is
// reloaded, and the progress the game kept in the browser's storage must show level 1
// cleared and level 2 open. The canvas must show a drawn frame, not a blank one. A page
// hidden meanwhile must stop the game's time at once and start it again when shown.
//
//   node page_test.mjs PAGE_URL CHROMIUM
// Prints the figures (download size, first frame, frame cost) and exits 0 on success.
import puppeteer from 'puppeteer-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [url, chromium] = process.argv.slice(2);
const PHONE = { width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
// Level 1 is the tutorial level: each step shows its hand for 2 s, then takes one swipe
// (the first slide follows three corners to the top).
const LEVEL1_SWIPES = ['left', 'left', 'down'];

const profile = mkdtempSync(join(tmpdir(), 'maze-chromium-'));
let browser;
function fail(why) {
  throw new Error(why);
}
async function until(page, what, fn, ms, arg) {
  try {
    await page.waitForFunction(fn, { timeout: ms, polling: 100 }, arg);
  } catch (e) {
    fail(`${what}: not within ${ms} ms (${e.message.split('\n')[0]})`);
  }
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function frames(page, n) {
  const from = await page.evaluate(() => Module.mazeStats.frames);
  await until(page, `${n} frames`, (end) => Module.mazeStats.frames >= end, 60000, from + n);
}

// A finger stroke from the middle of the screen, as the browser delivers it.
async function swipe(cdp, dir) {
  const x0 = PHONE.width / 2, y0 = PHONE.height / 2, d = 160;
  const [dx, dy] = { up: [0, -d], down: [0, d], left: [-d, 0], right: [d, 0] }[dir];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: x0, y: y0 }] });
  for (let i = 1; i <= 6; ++i) {
    await sleep(16);
    await cdp.send('Input.dispatchTouchEvent', {
      type: 'touchMove', touchPoints: [{ x: x0 + (dx * i) / 6, y: y0 + (dy * i) / 6 }] });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
async function tap(cdp, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await sleep(50);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// How many different colours a screenshot of the page holds (a blank canvas has one).
async function colours(page) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4 * 97) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return seen.size;
  }, png);
}

// Hides or shows the page as the browser does when the tab goes to the back or the
// window is minimised (what the game sees of it: visibilityState and the event).
// The game must know at once: a tab at the back may get no further frame until it is
// back. Returns whether the game's time stood still right after the event.
async function setHidden(page, hidden) {
  return page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
    return Module._mazegame_away() === 1;
  }, hidden);
}

// MAZE_WEB_SHOTS=DIR keeps a screenshot of each stage there.
async function shot(page, name) {
  if (process.env.MAZE_WEB_SHOTS) await page.screenshot({ path: join(process.env.MAZE_WEB_SHOTS, name + '.png') });
}

async function openPage(page, address) {
  if (process.env.MAZE_WEB_VERBOSE) console.log('web test: opening ' + address);
  const started = Date.now();
  await page.goto(address, { waitUntil: 'load', timeout: 60000 });
  await until(page, 'the page', () => typeof Module !== 'undefined', 60000);
  await until(page, 'the first frame', () => Module.mazeStats && Module.mazeStats.frames > 0, 60000);
  return Date.now() - started;
}

async function main() {
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
  });
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });

  // First visit: the home screen, whose first-run setup opens level 1 and locks the rest.
  const loadMs = await openPage(page, url);
  const firstVisitBytes = bytes;
  // The tab names the game as everything else does (the build's reading of its constant).
  if ((await page.title()) !== 'Slide Maze') fail('the page title is "' + (await page.title()) + '", not "Slide Maze"');
  // The first start plays the splash, shows the home screen and then asks for a sign-in
  // to the local game services over it; the game waits behind the panel: take it, then
  // the first-run setup runs.
  await sleep(3000);
  if ((await colours(page)) < 8) fail('the canvas looks blank');
  await shot(page, '1-home');
  await tap(cdp, PHONE.width * 0.69, PHONE.height * 0.6);
  await until(page, 'the first-run setup', () => Module._mazegame_level_value(0, 2) === -1, 30000);
  await shot(page, '1-home-signed-in');
  await until(page, 'the set-up copied to the browser storage',
              () => !Module.mazeStorage.busy && Module.mazeStorage.copies > 0, 10000);
  const stats = await page.evaluate(() => Module.mazeStats);

  // A hidden page is a minimised window: no game time passes until it shows again (a
  // tab at the back may still get frames; a level in play would pause).
  const gameTime = () => page.evaluate(() => Module._mazegame_game_time());
  if (!(await setHidden(page, true))) fail('the game did not stop its time when the page was hidden');
  const hiddenAt = await gameTime();
  await frames(page, 90);
  const hiddenFor = (await gameTime()) - hiddenAt;
  if (hiddenFor !== 0) fail(`the game time ran ${hiddenFor} s while the page was hidden`);
  if (await setHidden(page, false)) fail('the game time still stood when the page showed again');
  await frames(page, 90);
  if ((await gameTime()) - hiddenAt < 0.5) fail('the game time did not run again once the page showed');

  // Classic level 1, opened from its address.
  await openPage(page, url + '?level=1&mode=classic');
  await sleep(1000);
  if ((await colours(page)) < 8) fail('the canvas of level 1 looks blank');
  await shot(page, '2-level1');
  for (const [i, dir] of LEVEL1_SWIPES.entries()) {
    // The slide before comes to rest (the piece moves a fixed step per frame), then the
    // step's hand shows for 2 s of game time, during which swipes are refused: counted in
    // the game's frames, whatever speed the browser runs it at.
    await frames(page, i === 0 ? 200 : 320);
    await swipe(cdp, dir);
    await shot(page, `3-swipe${i + 1}`);
  }
  await until(page, 'level 1 cleared', () => Module._mazegame_level_value(0, 1) >= 1, 15000);
  await until(page, 'the progress copied to the browser storage',
              () => !Module.mazeStorage.busy && Module.mazeStorage.copies > 0, 10000);
  const play = await page.evaluate(() => Module.mazeStats);

  // The page loaded again (the home screen) starts from what the browser kept.
  await openPage(page, url);
  const level1 = await page.evaluate(() => Module._mazegame_level_value(0, 1));
  const level2 = await page.evaluate(() => Module._mazegame_level_value(0, 2));
  const level3 = await page.evaluate(() => Module._mazegame_level_value(0, 3));
  if (!(level1 >= 1 && level1 <= 3)) fail(`after the reload level 1 reads ${level1}, not cleared (1 to 3 stars)`);
  if (level2 !== 0) fail(`after the reload level 2 reads ${level2}, not open (0)`);
  if (level3 !== -1) fail(`after the reload level 3 reads ${level3}, not locked (-1)`);
  if ((await colours(page)) < 8) fail('the canvas looks blank after the reload');
  if (errors.length) fail('the page reported errors:\n  ' + errors.join('\n  '));

  console.log(`web test: level 1 cleared with ${level1} stars and level 2 open after the reload`);
  console.log(`web test: first visit ${firstVisitBytes} bytes transferred; first frame ` +
              `${stats.firstFrameMs.toFixed(0)} ms after the page load began (${loadMs} ms to the test)`);
  console.log(`web test: frame cost home ${stats.meanFrameMs.toFixed(2)} ms mean, ${stats.maxFrameMs.toFixed(1)} ms worst ` +
              `(${stats.frames} frames); level 1 ${play.meanFrameMs.toFixed(2)} ms mean, ` +
              `${play.maxFrameMs.toFixed(1)} ms worst (${play.frames} frames)`);
}

main().then(
  async () => { await browser.close(); rmSync(profile, { recursive: true, force: true }); },
  async (e) => {
    console.error('web test: ' + e.message);
    if (browser) await browser.close();
    rmSync(profile, { recursive: true, force: true });
    process.exit(1);
  });
