// Names in Han, kana and Hangul. The page's own face (DejaVu) has none of them; the page
// has two CJK faces, kana with Hangul and Han, and fetches each only once a text it
// draws needs a letter of its scripts; those texts draw again with it once it has come.
// Until then they draw boxes, and the game runs on.
//   - A first visit that draws no such text fetches neither face.
//   - A Hangul name typed into the sign-in panel's name field: the kana and Hangul face
//     is asked for, and only it; while it is held back the field draws boxes and game
//     frames go on; once it has come the field draws no box. A kana name then draws at
//     once, and fetches nothing more.
//   - A Han name then fetches the Han face, and draws with it.
//   - The service worker kept both: offline, a reload draws a name of kana and Han
//     (fetching both faces again, from the worker).
// The painter says how many code points the last frame drew as boxes
// (Module._mazegame_missing_glyphs). Waits are counted in game frames.
import { PHONE, fail, firstTextField, frames, openPage, run, shot, tap, url, waiting, within } from './harness.mjs';

const FACES = {
  kanaHangul: /\/Noto-KanaHangul\.[0-9a-f]{12}\.ttf(\.gz)?$/,
  han: /\/Noto-Han\.[0-9a-f]{12}\.ttf(\.gz)?$/,
};
const faceOf = (u) => Object.keys(FACES).find((f) => FACES[f].test(new URL(u).pathname));
const HANGUL = '\uAE40\uBBFC\uC900';
const KANA = '\u3055\u304F\u3089\u30AB\u30CA';
const HAN = '\u4E2D\u6587\u540D';
const KANA_AND_HAN = '\u7530\u4E2D\u3055\u304F\u3089';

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
  // Every fetch of a face by the page, and by the service worker (with the bytes that
  // came over the network, none when the browser's cache answered).
  const fetched = [];
  const byWorker = [];
  page.on('request', (r) => { if (faceOf(r.url())) fetched.push(r.url()); });
  const workers = [];
  browser.on('targetcreated', async (t) => {
    if (t.type() !== 'service_worker') return;
    const session = await t.createCDPSession();
    workers.push(session);
    const answers = new Map();
    session.on('Network.responseReceived', (e) => answers.set(e.requestId, e.response));
    session.on('Network.loadingFinished', (e) => {
      const r = answers.get(e.requestId);
      if (r && faceOf(r.url)) byWorker.push({ url: r.url, bytes: r.fromDiskCache ? 0 : e.encodedDataLength });
    });
    await session.send('Network.enable');
  });
  const fetchedFaces = () => fetched.map(faceOf);
  const asked = () => page.evaluate(() => Object.keys(Module.mazeFonts.faces).length);
  // The field drew no box, with `faces` faces added to the fonts.
  const drawnWith = (faces) => Module._mazegame_font_fallbacks() === faces && Module._mazegame_missing_glyphs() === 0;

  // The first visit: the home screen and the sign-in panel, with Latin texts only.
  await openPage(page, url);
  await within(page, 'the service worker active', 1200, () => Module.mazeWorker.state === 'active');
  await focusNameField(page, cdp);
  await frames(page, 60);
  if (fetched.length || byWorker.length)
    fail('a first visit with no CJK text fetched a face: ' + [...fetched, ...byWorker.map((w) => w.url)].join(', '));
  if ((await asked()) !== 0) fail('a face was asked for with no CJK text');
  if ((await page.evaluate(missing)) !== 0) fail(`the Latin screen draws ${await page.evaluate(missing)} boxes`);

  // A Hangul name, with the faces held back at the network: boxes, frames going on.
  await page.setRequestInterception(true);
  let release;
  const released = new Promise((resolve) => { release = resolve; });
  const hold = (r) => {
    if (faceOf(r.url())) released.then(() => r.continue());
    else r.continue();
  };
  page.on('request', hold);
  await typeName(page, HANGUL);
  await within(page, 'the kana and Hangul face asked for', 60, () => Object.entries(Module.mazeFonts.faces)
    .some(([file, face]) => /^Noto-KanaHangul\./.test(file) && face.state === 'fetching'));
  await frames(page, 30);  // the frame loop runs on while the face is on its way
  const boxes = await page.evaluate(missing);
  if (boxes !== [...HANGUL].length)
    fail(`the Hangul name drew ${boxes} boxes before the face came, not ${[...HANGUL].length}`);
  await shot(page, 'cjk-1-boxes');
  const letGo = await page.evaluate(() => performance.now());
  release();
  await within(page, 'the Hangul name drawn with the kana and Hangul face', 1800, drawnWith, 1);
  // From the moment it was let go to the moment the page had it unpacked.
  const arrived = await page.evaluate((t) => Object.entries(Module.mazeFonts.faces)
    .find(([file]) => /^Noto-KanaHangul\./.test(file))[1].cameAt - t, letGo);
  await shot(page, 'cjk-2-hangul');
  page.off('request', hold);
  await page.setRequestInterception(false);
  if (fetchedFaces().join() !== 'kanaHangul' || (await asked()) !== 1)
    fail(`a Hangul name fetched more than the kana and Hangul face: ${fetched.join(', ')}`);
  if (!fetched[0].endsWith('.gz')) fail('the page fetched the face as it is, not its gzip copy: ' + fetched[0]);

  // Kana come from the same face, at once.
  await typeName(page, KANA);
  await within(page, 'the kana name drawn with the same face', 10, drawnWith, 1);
  await shot(page, 'cjk-3-kana');
  if (fetched.length !== 1) fail(`a kana name fetched a face again: ${fetched.join(', ')}`);

  // A Han name fetches the Han face.
  await typeName(page, HAN);
  await within(page, 'the Han name drawn with the Han face', 1800, drawnWith, 2);
  await shot(page, 'cjk-4-han');
  if (fetchedFaces().join() !== 'kanaHangul,han') fail(`the faces fetched: ${fetched.join(', ')}`);

  // Kept by the service worker: offline, a reload draws a name of kana and Han.
  const keptFaces = () => page.evaluate(async () => {
    let n = 0;
    for (const name of await caches.keys())
      for (const r of await (await caches.open(name)).keys()) if (/\/Noto-(KanaHangul|Han)\./.test(r.url)) ++n;
    return n;
  });
  waiting('the faces kept by the service worker');
  let kept = 0;
  for (let i = 0; i < 60 && (kept = await keptFaces()) < 2; ++i) await frames(page, 10);
  if (kept < 2) fail(`the service worker kept ${kept} of the 2 faces within 600 frames`);
  const offline = { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
  for (const w of workers) await w.send('Network.emulateNetworkConditions', offline);
  await page.setOfflineMode(true);
  const pageFetches = fetched.length;
  await openPage(page, url);
  await focusNameField(page, cdp);
  await typeName(page, KANA_AND_HAN);
  await within(page, 'the kana and Han name drawn offline with the kept faces', 600, drawnWith, 2);
  await shot(page, 'cjk-5-offline');
  const again = fetched.slice(pageFetches).map(faceOf).sort().join();
  if (again !== 'han,kanaHangul') fail(`the offline start asked for ${again || 'no face'}, not both faces`);
  await page.setOfflineMode(false);
  for (const w of workers) await w.send('Network.emulateNetworkConditions', { ...offline, offline: false });

  if (errors.length) fail('the page reported errors:\n  ' + errors.join('\n  '));
  const workerBytes = byWorker.reduce((n, w) => n + w.bytes, 0);
  console.log(`web test: a Hangul name fetched only the kana and Hangul face (it came ${Math.round(arrived)} ms ` +
              `after it was let go; ${boxes} boxes while it was held back), a kana name nothing more, a Han ` +
              `name the Han face; the worker kept both (${byWorker.length} fetches of its own, ${workerBytes} ` +
              `bytes over the network) and an offline start drew a kana and Han name with them`);
}, 'cjk test');
