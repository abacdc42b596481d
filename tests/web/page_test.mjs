// The browser build in a real (headless) Chromium at a phone's size with touch: the
// first visit plays classic level 1 to its clear with finger swipes, the page is
// reloaded, and the progress the game kept in the browser's storage must show level 1
// cleared and level 2 open. The canvas must show a drawn frame, not a blank one. A page
// hidden meanwhile must stop the game's time at once and start it again when shown.
// As an installable app: the manifest parses and names the game as the title does, its
// icons load at their sizes, the service worker is active, and a reload with the network
// gone starts level 1 from what the worker kept and plays it to its clear. A clear asks
// the browser to keep the site's storage. QUIT (the back key at home, then the quit
// button) leaves a "Thanks for playing" screen whose PLAY AGAIN starts the game anew.
// The loading screen shows a bar, not byte counts.
//
// Prints the figures (download size, first frame, frame cost). Its waits are counted in
// the game's frames; MAZE_WEB_CEILING_MS (default 240000) is the wall time it may take.
import {
  PHONE, colours, fail, frames, openPage, playLevel1, run, shot, takeFirstSignIn, tap, url, waiting, within,
} from './harness.mjs';

// The quit question's QUIT button, as a share of the screen's width and height.
const QUIT_AT = { x: 0.5, y: 0.575 };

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

run(async ({ browser, newPage, errors }) => {
  const { page, cdp } = await newPage();
  await cdp.send('Network.enable');
  let bytes = 0;
  cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
  // What the service worker fetches for the page (index.html, network first) counts too.
  const workers = [];
  browser.on('targetcreated', async (t) => {
    if (t.type() !== 'service_worker') return;
    const session = await t.createCDPSession();
    workers.push(session);
    session.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    await session.send('Network.enable');
  });

  // First visit: the home screen, whose first-run setup opens level 1 and locks the rest.
  const loadMs = await openPage(page, url);
  const firstVisitBytes = bytes;
  // The loading screen filled its bar as the files came, said no byte counts, and made
  // way for the game.
  const loading = await page.evaluate(() => ({
    fill: document.getElementById('status-fill').style.width,
    words: document.getElementById('status').innerText,
    shown: getComputedStyle(document.getElementById('status')).display }));
  if (parseFloat(loading.fill) !== 100 || loading.shown !== 'none' || /\d/.test(loading.words))
    fail(`the loading screen: bar ${loading.fill}, ${loading.shown}, "${loading.words}"`);
  // The tab names the game as everything else does (the build's reading of its constant).
  if ((await page.title()) !== 'Slide Maze') fail('the page title is "' + (await page.title()) + '", not "Slide Maze"');
  // The first start plays the splash, shows the home screen and then asks for a sign-in
  // to the local game services over it; the game waits behind the panel: take it, then
  // the first-run setup runs.
  await takeFirstSignIn(page, cdp);
  if ((await colours(page)) < 8) fail('the canvas looks blank');
  await shot(page, '1-home-signed-in');
  await within(page, 'the set-up copied to the browser storage', 600,
               () => !Module.mazeStorage.busy && Module.mazeStorage.copies > 0);
  const stats = await page.evaluate(() => Module.mazeStats);

  // Installable: the manifest the page links names the game as the title does, in
  // standalone upright display with the game's colours, and its icons load at their sizes.
  const app = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    if (!link) return { error: 'the page links no manifest' };
    const res = await fetch(link.href);
    const text = await res.text();
    let m;
    try {
      m = JSON.parse(text);
    } catch (e) {
      return { error: 'the manifest does not parse: ' + e.message };
    }
    const icons = [];
    for (const icon of m.icons || []) {
      const img = new Image();
      img.src = new URL(icon.src, link.href).href;
      const loaded = await img.decode().then(() => true, () => false);
      icons.push({ sizes: icon.sizes, purpose: icon.purpose || 'any', loaded, w: img.naturalWidth, h: img.naturalHeight });
    }
    const pageIcon = document.querySelector('link[rel=icon]');
    return { m, icons, pageIcon: pageIcon && pageIcon.href,
             theme: document.querySelector('meta[name=theme-color]').content };
  });
  if (app.error) fail(app.error);
  if (app.m.name !== (await page.title())) fail(`the manifest names "${app.m.name}", the title "${await page.title()}"`);
  if (!app.m.short_name) fail('the manifest has no short name');
  if (app.m.display !== 'standalone' || app.m.orientation !== 'portrait')
    fail(`the manifest asks for ${app.m.display} ${app.m.orientation}, not standalone portrait`);
  if (!/^#[0-9a-f]{6}$/.test(app.m.theme_color) || app.m.background_color !== app.m.theme_color ||
      app.theme !== app.m.theme_color)
    fail(`colours: manifest theme ${app.m.theme_color}, background ${app.m.background_color}, page ${app.theme}`);
  for (const [sizes, purpose] of [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]) {
    const icon = app.icons.find((i) => i.sizes === sizes && i.purpose === purpose);
    if (!icon) fail(`the manifest has no ${purpose} icon of ${sizes}`);
    if (!icon.loaded || `${icon.w}x${icon.h}` !== sizes)
      fail(`the ${purpose} icon of ${sizes} ${icon.loaded ? `is ${icon.w}x${icon.h}` : 'does not load'}`);
  }
  if (!app.pageIcon || !app.m.icons.some((i) => app.pageIcon.endsWith('/' + i.src)))
    fail('the page has no icon of the app');
  // The service worker, asked for once the game runs, keeps the files of offline starts.
  await within(page, 'the service worker active', 600, () => Module.mazeWorker.state === 'active');

  // A hidden page is a minimised window: no game time passes until it shows again (a
  // tab at the back may still get frames; a level in play would pause).
  const gameTime = () => page.evaluate(() => Module._mazegame_game_time());
  waiting('frames of a hidden page');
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
  waiting('level 1 drawn');
  await frames(page, 60);
  if ((await colours(page)) < 8) fail('the canvas of level 1 looks blank');
  await shot(page, '2-level1');
  await playLevel1(page, cdp, '3');
  await within(page, 'level 1 cleared', 900, () => Module._mazegame_level_value(0, 1) >= 1);
  await within(page, 'the progress copied to the browser storage', 600,
               () => !Module.mazeStorage.busy && Module.mazeStorage.copies > 0);
  await within(page, 'the storage kept after the clear', 600, () => Module.mazeKept.asked);
  const play = await page.evaluate(() => Module.mazeStats);

  // The page loaded again (the home screen) starts from what the browser kept; the
  // service worker serves the build's files from what it kept.
  const beforeSecond = bytes;
  await openPage(page, url);
  const level1 = await page.evaluate(() => Module._mazegame_level_value(0, 1));
  const level2 = await page.evaluate(() => Module._mazegame_level_value(0, 2));
  const level3 = await page.evaluate(() => Module._mazegame_level_value(0, 3));
  if (!(level1 >= 1 && level1 <= 3)) fail(`after the reload level 1 reads ${level1}, not cleared (1 to 3 stars)`);
  if (level2 !== 0) fail(`after the reload level 2 reads ${level2}, not open (0)`);
  if (level3 !== -1) fail(`after the reload level 3 reads ${level3}, not locked (-1)`);
  if ((await colours(page)) < 8) fail('the canvas looks blank after the reload');
  const secondVisitBytes = bytes - beforeSecond;

  // The network gone (the page's and the service worker's): a reload starts level 1 from
  // what the worker kept, and it plays to its clear.
  const offline = { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
  if (!workers.length) fail('no service worker ran');
  for (const w of workers) await w.send('Network.emulateNetworkConditions', offline);
  await page.setOfflineMode(true);
  await openPage(page, url + '?level=1&mode=classic');
  const errorsBefore = errors.length;
  const reached = await page.evaluate(() => fetch('/v1/health').then(() => true, () => false));
  if (reached) fail('the network still answered the offline page');
  await frames(page, 2);
  errors.splice(errorsBefore);  // the probe's own refusal
  await playLevel1(page, cdp, 'offline');
  await within(page, 'level 1 cleared offline', 900, () => Module._mazegame_stage_state() === 2);
  await page.setOfflineMode(false);
  for (const w of workers) await w.send('Network.emulateNetworkConditions', { ...offline, offline: false });

  // QUIT at home: the back key opens the quit question, its QUIT button closes the game,
  // and the page thanks the player instead of stepping back out of it.
  await openPage(page, url);
  await frames(page, 120);
  await page.evaluate(() => history.back());  // the browser's back: the back key
  await frames(page, 60);
  await shot(page, '5-quit-question');
  await tap(page, cdp, QUIT_AT.x * PHONE.width, QUIT_AT.y * PHONE.height);
  waiting('the thanks screen');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('closed')).display !== 'none',
                             { timeout: 0, polling: 100 });
  await shot(page, '5-thanks');
  const thanks = await page.evaluate(() => document.getElementById('closed').innerText);
  if (!/Thanks for playing/.test(thanks) || !/PLAY AGAIN/.test(thanks)) fail(`the closed page reads "${thanks}"`);
  if (!page.url().startsWith(url)) fail(`the quit left the page for ${page.url()}`);
  waiting('PLAY AGAIN');
  await Promise.all([page.waitForNavigation({ timeout: 0 }), page.click('#play-again')]);
  await page.waitForFunction(
    () => typeof Module !== 'undefined' && Module.mazeStats && Module.mazeStats.frames > 0, { timeout: 0, polling: 100 });
  await frames(page, 30);
  if ((await colours(page)) < 8) fail('the canvas looks blank after PLAY AGAIN');
  if (errors.length) fail('the page reported errors:\n  ' + errors.join('\n  '));

  console.log(`web test: level 1 cleared with ${level1} stars and level 2 open after the reload`);
  console.log('web test: the manifest parses, its three icons load, the service worker is active, ' +
              'and level 1 plays to its clear offline');
  console.log(`web test: a second visit transferred ${secondVisitBytes} bytes (the page's own file, from the ` +
              'network first; the rest from what the service worker kept)');
  console.log(`web test: first visit ${firstVisitBytes} bytes transferred; first frame ` +
              `${stats.firstFrameMs.toFixed(0)} ms after the page load began (${loadMs} ms to the test)`);
  console.log(`web test: frame cost home ${stats.meanFrameMs.toFixed(2)} ms mean, ${stats.maxFrameMs.toFixed(1)} ms worst ` +
              `(${stats.frames} frames); level 1 ${play.meanFrameMs.toFixed(2)} ms mean, ` +
              `${play.maxFrameMs.toFixed(1)} ms worst (${play.frames} frames)`);
});
