// Names in Han, kana and Hangul. The page's own face (DejaVu) has none of them; the page
// fetches its CJK face only once a text it draws needs one, and those texts draw again
// with it once it has come. Until then they draw boxes, and the game runs on.
//   - A first visit that draws no such text never fetches the face.
//   - A Han name typed into the sign-in panel's name field: the face is asked for; while
//     it is held back the field draws boxes and game frames go on; once it has come
//     the field draws no box. Kana and Hangul names then draw at once.
//   - The service worker kept the face: offline, a reload draws a Hangul name with it.
// The painter says how many code points the last frame drew as boxes
// (Module._mazegame_missing_glyphs). Waits are counted in game frames.
import { PHONE, fail, firstTextField, frames, openPage, run, shot, tap, url, waiting, within } from './harness.mjs';

const FACE = /\/NotoSansCJK\.[0-9a-f]{12}\.ttf(\.gz)?$/;
const NAMES = [
  ['Han', '\u4E2D\u6587\u540D'],
  ['kana', '\u3055\u304F\u3089\u30AB\u30CA'],
  ['Hangul', '\uAE40\uBBFC\uC900'],
];

const fieldText = () => UTF8ToString(Module._mazegame_text_field());
const missing = () => Module._mazegame_missing_glyphs();

// Taps the sign-in panel's name field (the first point down the middle of the screen
// where a press reaches a text input).
async function focusNameField(page, cdp) {
  waiting('the sign-in panel');
  await frames(page, 180);
  const at = await firstTextField(page);
  if (at === null) fail('no text input on the sign-in panel');
  await tap(page, cdp, PHONE.width / 2, at);
  await within(page, "the game's name field focused", 60, () => Module.mazeKeyboard.field !== 0);
}

// Empties the name field, one Backspace a frame, and types `name` into it.
async function typeName(page, name) {
  const before = await page.evaluate(fieldText);
  for (let i = 0; i < [...before].length; ++i) await page.keyboard.press('Backspace');
  await within(page, 'the name field emptied', 120, () => UTF8ToString(Module._mazegame_text_field()) === '');
  await page.keyboard.type(name);
  await within(page, `"${name}" in the name field`, 120, (n) => UTF8ToString(Module._mazegame_text_field()) === n,
               name);
}

run(async ({ browser, newPage, errors }) => {
  const { page, cdp } = await newPage();
  // Every fetch of the face: by the page, and by the service worker (with the bytes that
  // came over the network, none when the browser's cache answered).
  const fetched = [];
  const byWorker = [];
  page.on('request', (r) => { if (FACE.test(new URL(r.url()).pathname)) fetched.push(r.url()); });
  const workers = [];
  browser.on('targetcreated', async (t) => {
    if (t.type() !== 'service_worker') return;
    const session = await t.createCDPSession();
    workers.push(session);
    const answers = new Map();
    session.on('Network.responseReceived', (e) => answers.set(e.requestId, e.response));
    session.on('Network.loadingFinished', (e) => {
      const r = answers.get(e.requestId);
      if (r && FACE.test(new URL(r.url).pathname))
        byWorker.push({ url: r.url, bytes: r.fromDiskCache ? 0 : e.encodedDataLength });
    });
    await session.send('Network.enable');
  });

  // The first visit: the home screen and the sign-in panel, with Latin texts only.
  await openPage(page, url);
  await within(page, 'the service worker active', 1200, () => Module.mazeWorker.state === 'active');
  await focusNameField(page, cdp);
  await frames(page, 60);
  if (fetched.length || byWorker.length)
    fail('a first visit with no CJK text fetched the face: ' + [...fetched, ...byWorker.map((w) => w.url)].join(', '));
  if ((await page.evaluate(() => Module.mazeFonts.state)) !== 'none') fail('the face was asked for with no CJK text');
  if ((await page.evaluate(missing)) !== 0) fail(`the Latin screen draws ${await page.evaluate(missing)} boxes`);

  // A Han name, with the face held back at the network: boxes, frames going on.
  await page.setRequestInterception(true);
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  const hold = (r) => {
    if (FACE.test(new URL(r.url()).pathname)) released.then(() => r.continue());
    else r.continue();
  };
  page.on('request', hold);
  const [what, han] = NAMES[0];
  await typeName(page, han);
  await within(page, 'the face asked for', 60, () => Module.mazeFonts.state === 'fetching');
  await frames(page, 30);  // the frame loop runs on while the face is on its way
  const boxes = await page.evaluate(missing);
  if (boxes !== [...han].length) fail(`the ${what} name drew ${boxes} boxes before the face came, not ${[...han].length}`);
  await shot(page, 'cjk-1-boxes');
  const letGo = await page.evaluate(() => performance.now());
  release();
  await within(page, `the ${what} name drawn with the face`, 1800,
               () => Module._mazegame_font_fallbacks() === 1 && Module._mazegame_missing_glyphs() === 0);
  // From the moment it was let go to the moment the page had it unpacked.
  const arrived = await page.evaluate((t) => Module.mazeFonts.cameAt - t, letGo);
  await shot(page, 'cjk-2-han');
  page.off('request', hold);
  await page.setRequestInterception(false);
  if (fetched.length !== 1) fail(`the page fetched the face ${fetched.length} times: ${fetched.join(', ')}`);
  if (!fetched[0].endsWith('.gz')) fail('the page fetched the face as it is, not its gzip copy: ' + fetched[0]);

  // Kana and Hangul come from the same face, at once.
  for (const [script, name] of NAMES.slice(1)) {
    await typeName(page, name);
    await within(page, `the ${script} name drawn with the face`, 10, () => Module._mazegame_missing_glyphs() === 0);
    await shot(page, `cjk-3-${script}`);
  }
  if (fetched.length !== 1) fail(`the page fetched the face again: ${fetched.join(', ')}`);

  // Kept by the service worker: offline, a reload draws a Hangul name with it.
  const keptFace = () => page.evaluate(async () => {
    for (const name of await caches.keys())
      for (const r of await (await caches.open(name)).keys()) if (/NotoSansCJK/.test(r.url)) return true;
    return false;
  });
  waiting('the face kept by the service worker');
  let kept = false;
  for (let i = 0; i < 60 && !(kept = await keptFace()); ++i) await frames(page, 10);
  if (!kept) fail('the service worker did not keep the face within 600 frames');
  const offline = { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
  for (const w of workers) await w.send('Network.emulateNetworkConditions', offline);
  await page.setOfflineMode(true);
  const pageFetches = fetched.length;
  await openPage(page, url);
  await focusNameField(page, cdp);
  await typeName(page, NAMES[2][1]);
  await within(page, 'the Hangul name drawn offline with the kept face', 600,
               () => Module._mazegame_font_fallbacks() === 1 && Module._mazegame_missing_glyphs() === 0);
  await shot(page, 'cjk-4-offline');
  if (fetched.length !== pageFetches + 1) fail('the offline start did not ask for the face');
  await page.setOfflineMode(false);
  for (const w of workers) await w.send('Network.emulateNetworkConditions', { ...offline, offline: false });

  if (errors.length) fail('the page reported errors:\n  ' + errors.join('\n  '));
  const workerBytes = byWorker.reduce((n, w) => n + w.bytes, 0);
  console.log(`web test: the CJK face was fetched only for a CJK name (it came ${Math.round(arrived)} ms after ` +
              `it was let go; ${boxes} boxes while it was held back); Han, kana ` +
              `and Hangul names drew with it; the worker kept it (${byWorker.length} fetches of its own, ` +
              `${workerBytes} bytes over the network) and an offline start drew with it`);
}, 'cjk test');
