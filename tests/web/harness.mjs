// What every browser test of the page shares: a headless Chromium at a phone's size
// with touch, waits counted in the game's own frames, finger strokes and taps, and one
// wall-clock ceiling over the whole test.
//
// A test file imports these and hands its body to run():
//   run(async (t) => { const { page, cdp } = await t.open(); ... });
// It is started as `node NAME_test.mjs PAGE_URL CHROMIUM` (scripts/web-test.sh runs every
// tests/web/*_test.mjs) and exits 0 on success.
import puppeteer from 'puppeteer-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const [url, chromium] = process.argv.slice(2);
export const PHONE = { width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
// Level 1 is the tutorial level: each step shows its hand for 2 s, then takes one swipe
// (the first slide follows three corners to the top).
export const LEVEL1_SWIPES = ['left', 'left', 'down'];

export function fail(why) {
  throw new Error(why);
}

// Every wait is counted in the game's own frames, so a slow or busy machine makes the
// test take longer but not fail; one wall-clock ceiling bounds the whole test.
const CEILING_MS = Number(process.env.MAZE_WEB_CEILING_MS || 240000);
let waitingFor = 'the browser';
// Names what the test waits for now, for the line a ceiling or a failure prints.
export function waiting(what) {
  waitingFor = what;
}
export const gameFrames = (page) => page.evaluate(() => Module._mazegame_frames());

// Waits until `fn(arg)` holds in the page; fails once `budget` game frames pass first.
export async function within(page, what, budget, fn, arg) {
  waitingFor = what;
  const last = (await gameFrames(page)) + budget;
  const outcome = await page.waitForFunction(
    (src, a, end) => {
      if ((0, eval)('(' + src + ')')(a)) return 'done';
      return Module._mazegame_frames() >= end ? 'late' : false;
    },
    { timeout: 0, polling: 'raf' }, fn.toString(), arg, last);
  if ((await outcome.jsonValue()) !== 'done') fail(`${what}: not within ${budget} frames`);
}
// Waits until `fn(arg)` holds in `page` while the game frames are counted in `clock`,
// another tab (for a page whose game is not running: a tab that waits for the game, or
// one that handed it over), brought to the front (a tab at the back gets no frames);
// fails once `budget` frames of `clock` pass first.
export async function withinOf(clock, page, what, budget, fn, arg) {
  waitingFor = what;
  await clock.bringToFront();
  const last = (await gameFrames(clock)) + budget;
  for (;;) {
    if (await page.evaluate(fn, arg)) return;
    if ((await gameFrames(clock)) >= last) fail(`${what}: not within ${budget} frames`);
    await frames(clock, 5);
  }
}
export async function frames(page, n) {
  const last = (await gameFrames(page)) + n;
  await page.waitForFunction((end) => Module._mazegame_frames() >= end, { timeout: 0, polling: 'raf' }, last);
}

// A finger stroke from the middle of the screen, one touch event a game frame.
export async function swipe(page, cdp, dir, view = PHONE) {
  const x0 = view.width / 2, y0 = view.height / 2, d = 160;
  const [dx, dy] = { up: [0, -d], down: [0, d], left: [-d, 0], right: [d, 0] }[dir];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: x0, y: y0 }] });
  for (let i = 1; i <= 6; ++i) {
    await frames(page, 1);
    await cdp.send('Input.dispatchTouchEvent', {
      type: 'touchMove', touchPoints: [{ x: x0 + (dx * i) / 6, y: y0 + (dy * i) / 6 }] });
  }
  await frames(page, 1);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
export async function tap(page, cdp, x, y) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await frames(page, 3);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// How many different colours a screenshot of the page holds (a blank canvas has one).
export async function colours(page) {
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

// MAZE_WEB_SHOTS=DIR keeps a screenshot of each stage there.
export async function shot(page, name) {
  if (process.env.MAZE_WEB_SHOTS) await page.screenshot({ path: join(process.env.MAZE_WEB_SHOTS, name + '.png') });
}

// Level 1's tutorial route, from the start of the level: once the board's load
// animation and the start sequence have led to the play.
export async function playLevel1(page, cdp, name) {
  await within(page, `level 1 in play (${name})`, 600, () => Module._mazegame_stage_state() === 1);
  for (const [i, dir] of LEVEL1_SWIPES.entries()) {
    // The slide before comes to rest (the piece moves a fixed step per frame), then the
    // step's hand shows for 2 s of game time, during which swipes are refused: counted in
    // the game's frames, whatever speed the browser runs it at.
    waitingFor = `${name} swipe ${i + 1}`;
    await frames(page, i === 0 ? 200 : 320);
    await swipe(page, cdp, dir);
    await shot(page, `${name}-swipe${i + 1}`);
  }
}

// Opens an address and waits for the game's first frame; returns the wall time it
// took. Loading is not counted in frames: the game runs none before its first.
export async function openPage(page, address) {
  const started = Date.now();
  await goTo(page, address);
  await firstFrame(page, address);
  return Date.now() - started;
}
// Opens an address without waiting for the game (a tab that may find it open elsewhere).
export async function goTo(page, address) {
  if (process.env.MAZE_WEB_VERBOSE) console.log('web test: opening ' + address);
  waitingFor = 'the page ' + address;
  await page.goto(address, { waitUntil: 'load', timeout: 0 });
}
export async function firstFrame(page, what = 'the game') {
  waitingFor = 'the first frame of ' + what;
  await page.waitForFunction(
    () => typeof Module !== 'undefined' && Module.mazeStats && Module.mazeStats.frames > 0,
    { timeout: 0, polling: 100 });
}

// The page's first run asks for a sign-in to the local game services over the home
// screen; the game waits behind the panel. Takes it and waits for the first-run setup.
export async function takeFirstSignIn(page, cdp, view = PHONE) {
  waitingFor = 'the sign-in panel';
  await frames(page, 180);
  await tap(page, cdp, view.width * 0.69, view.height * 0.6);
  await within(page, 'the first-run setup', 600, () => Module._mazegame_level_value(0, 2) === -1);
}

// What the browser says of the page's services probe when the page's server is not a
// game-services server (a plain static server's 404, no network): not a fault of the page.
function probeRefused(message) {
  return /^Failed to load resource/.test(message.text()) && /\/v1\/health$/.test(message.location().url || '');
}

// Where the first text field down the middle of the screen lies (CSS pixels from the
// top): the first point where a press would reach a text input; null when none does.
export async function firstTextField(page, view = PHONE) {
  return page.evaluate((h) => {
    for (let y = 0.2; y < 0.8; y += 0.005)
      if (Module._mazegame_text_input_at(0.5, y) === 1) return (y + 0.02) * h;
    return null;
  }, view.height);
}

// Runs a test body with a browser of its own (a fresh profile, removed at the end).
// The body gets { browser, newPage(view), errors, atEnd(fn) }: newPage opens a tab at the
// phone's size (or `view`) with a CDP session for touch, and collects the page's errors;
// atEnd's async fn runs once the browser is closed, whether the test passed, failed or
// ran out of time (a server the test started).
export function run(body, name = 'web test') {
  const profile = mkdtempSync(join(tmpdir(), 'maze-chromium-'));
  let browser;
  let lastPage;
  const errors = [];
  const ends = [];
  async function finish(status) {
    clearTimeout(ceiling);
    if (browser) await browser.close().catch(() => {});
    for (const end of ends.splice(0).reverse()) {
      await Promise.resolve().then(end).catch((e) => {
        console.error(`${name}: ${e.message}`);
        status = 1;
      });
    }
    rmSync(profile, { recursive: true, force: true });
    process.exit(status);
  }
  const ceiling = setTimeout(() => {
    console.error(`${name}: not done within ${CEILING_MS} ms of wall time (waiting for ${waitingFor})`);
    finish(1);
  }, CEILING_MS);
  async function start() {
    browser = await puppeteer.launch({
      executablePath: chromium,
      headless: true,
      userDataDir: profile,
      args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
    });
    async function newPage(view = PHONE) {
      const page = await browser.newPage();
      lastPage = page;
      await page.setViewport(view);
      const cdp = await page.createCDPSession();
      page.on('pageerror', (e) => errors.push(e.message));
      page.on('console', (m) => { if (m.type() === 'error' && !probeRefused(m)) errors.push(m.text()); });
      return { page, cdp };
    }
    await body({ browser, newPage, errors, atEnd: (fn) => ends.push(fn) });
  }
  start().then(
    () => finish(0),
    async (e) => {
      console.error(`${name}: ${e.message}`);
      if (process.env.MAZE_WEB_VERBOSE) console.error(e.stack);
      if (lastPage) await shot(lastPage, 'failed').catch(() => {});
      return finish(1);
    });
}
