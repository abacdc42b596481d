// The page served by a maze-server plays against it: the test starts its own server
// (MAZE_SERVER, with a fresh SQLite store, serving the page folder MAZE_WEB_PAGE) on a
// free port of 127.0.0.1 and opens the page at the server's origin.
//   - A new player: the page found the server (its health check answered), so the sign-in
//     panel is the server's (a name and a password field); the name and password typed
//     there and "Create account" make the account and sign the game in.
//   - Level 1 cleared: the achievements the clear reports reach the server, and RANKS at
//     home reports the level to the highest-level board; both read back from node through
//     the API, signed in with the same name and password.
//   - A reload signs in with the token the page kept, without the panel.
//   - "Save to cloud" in the options puts the progress in the player's saved game there.
//   - ?services=local at the same origin keeps the local services (their one-field panel)
//     and asks nothing of /v1; so does the page from any server whose health check does
//     not answer {"ok": true}: the plain static server (the page folder's own
//     {"ok": false}), one without that file (404), the page itself as the answer to every
//     address, or no answer at all (the page waits 3 s for it at most).
//
// Its waits are counted in the game's frames; MAZE_WEB_CEILING_MS (default 240000) is
// the wall time it may take. The server is stopped (SIGTERM, then its exit awaited)
// however the test ends.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import {
  PHONE, fail, frames, gameFrames, openPage, playLevel1, run, shot, takeFirstSignIn, tap, url, waiting, within,
} from './harness.mjs';

const NAME = 'Webby';
const PASSWORD = 'correct horse 42';
const MAX_LEVEL_BOARD = 'mazegame.leaderboard.max_level';  // services/gpgs_ids.h
const FIRST_CLEAR_ACHIEVEMENT = 'mazegame.achievement.stage_clear_10';

// Starts maze-server on a free port with its store in `folder`. `listening` gives its
// origin once it printed its one line; `stop` ends it with SIGTERM and waits for its exit
// (SIGKILL after 10 s), and fails when it did not exit 0.
function startServer(folder) {
  const child = spawn(process.env.MAZE_SERVER,
                      ['--listen', '127.0.0.1:0', '--db', 'sqlite:' + join(folder, 's.db'),
                       '--page', process.env.MAZE_WEB_PAGE],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  let said = '';
  child.stderr.on('data', (d) => { said = (said + d).slice(-4000); });
  const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve(code ?? signal)));
  child.on('error', (e) => { said += e.message; });
  const listening = new Promise((resolve, reject) => {
    let out = '';
    const late = setTimeout(() => reject(new Error('maze-server printed no listening line within 20 s')), 20000);
    child.stdout.on('data', (d) => {
      out += d;
      const m = /^listening on (http:\/\/127\.0\.0\.1:\d+)$/m.exec(out);
      if (m) {
        clearTimeout(late);
        resolve(m[1]);
      }
    });
    exited.then((how) => {
      clearTimeout(late);
      reject(new Error(`maze-server ended (${how}) before it listened: ${said}`));
    });
  });
  listening.catch(() => {});
  async function stop() {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
    const kill = setTimeout(() => child.kill('SIGKILL'), 10000);
    const how = await exited;
    clearTimeout(kill);
    if (how !== 0) throw new Error(`maze-server ended with ${how} on SIGTERM: ${said}`);
  }
  return { listening, stop };
}

// A server of the page folder that is no game-services server, though its /v1/health
// answers: `health(res)` answers it (or never does). Gives its origin and a stop.
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };
async function startImpostor(health) {
  const held = new Set();
  const server = createServer((req, res) => {
    const path = new URL(req.url, 'http://x').pathname;
    if (path === '/v1/health') {
      held.add(res);
      res.on('close', () => held.delete(res));
      return health(res);
    }
    const file = normalize(join(process.env.MAZE_WEB_PAGE, path === '/' ? 'index.html' : path));
    let bytes;
    try {
      if (!file.startsWith(process.env.MAZE_WEB_PAGE)) throw new Error('outside the page');
      bytes = readFileSync(file);
    } catch (e) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
    res.end(bytes);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    stop: () => new Promise((resolve) => {
      for (const res of held) res.destroy();
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

// One call of the server's API from node: { status, body } (the body parsed, or null).
async function api(origin, method, path, { body, token } = {}) {
  const headers = { 'Content-Type': 'application/json' };
  if (token) headers.Authorization = 'Bearer ' + token;
  const res = await fetch(origin + '/v1' + path, {
    method, headers, body: body === undefined ? undefined : JSON.stringify(body), signal: AbortSignal.timeout(10000) });
  const text = await res.text();
  let parsed = null;
  try {
    parsed = JSON.parse(text);
  } catch (e) {
    parsed = null;
  }
  return { status: res.status, body: parsed };
}

// Every /v1 request of a page, as "METHOD /path", its status once answered (0: failed)
// and whether it carried a token.
function watchApi(page) {
  const calls = [];
  const byRequest = new Map();
  page.on('request', (r) => {
    const u = new URL(r.url());
    if (!u.pathname.startsWith('/v1')) return;
    const call = { what: `${r.method()} ${u.pathname}`, status: null, token: !!r.headers().authorization };
    calls.push(call);
    byRequest.set(r, call);
  });
  page.on('response', (res) => {
    const call = byRequest.get(res.request());
    if (call) call.status = res.status();
  });
  page.on('requestfailed', (r) => {
    const call = byRequest.get(r);
    if (call) call.status = 0;
  });
  return calls;
}
const said = (calls) => calls.map((c) => `${c.what} ${c.status}`).join(', ') || 'nothing';

// The text fields down the middle of the screen: [{ kind, y }], kind 1 text, 2 a
// password; y the middle of the field as a share of the screen's height. The local
// sign-in panel has one field, a server's two.
function textFields() {
  const found = [];
  let field = null;
  for (let y = 0.15; y < 0.85; y += 0.004) {
    const kind = Module._mazegame_text_input_at(0.5, y);
    if (kind && (!field || field.kind !== kind)) {
      field = { kind, from: y, to: y };
      found.push(field);
    } else if (kind) {
      field.to = y;
    } else {
      field = null;
    }
  }
  return found.map((f) => ({ kind: f.kind, y: (f.from + f.to) / 2 }));
}
// In the page: whether the fields down the middle are of the kinds `want` ("1,2"), or of
// any kinds at all (null).
function fieldsAre(want) {
  const kinds = [];
  let last = 0;
  for (let y = 0.15; y < 0.85; y += 0.004) {
    const kind = Module._mazegame_text_input_at(0.5, y);
    if (kind && kind !== last) kinds.push(kind);
    last = kind;
  }
  return want === null ? kinds.length > 0 : kinds.join(',') === want;
}

// A point of the sign-in panels and the home screen in their canvas's layout units (720
// by 1280, the whole of it in view), from the middle of the screen, y up: CSS pixels.
function layoutPoint(x, y, view = PHONE) {
  const k = Math.min(view.width / 720, view.height / 1280);
  return [view.width / 2 + x * k, view.height / 2 - y * k];
}
// The server's panel: its card stands 40 units above the middle; "Create account" 142
// left of the card's middle and 170 below it.
const CREATE_ACCOUNT = layoutPoint(-142, 40 - 170);
// RANKS on the home screen: 255 left of the middle, 190 up from the bottom edge; the
// options button: 290 right of the middle, 70 down from the top edge.
function ranksPoint(view = PHONE) {
  const k = Math.min(view.width / 720, view.height / 1280);
  return [view.width / 2 - 255 * k, view.height - 190 * k];
}
function optionsPoint(view = PHONE) {
  const k = Math.min(view.width / 720, view.height / 1280);
  return [view.width / 2 + 290 * k, 70 * k];
}
// The services' screens' Close, 540 below the middle.
const CLOSE_SCREEN = layoutPoint(0, -540);
// "Save to cloud" on the options popup, where it fits its rows on a phone (sound,
// vibration, reduced motion, the tutorial, then the cloud buttons).
const SAVE_TO_CLOUD = layoutPoint(-150, -210);

// Types `text` into the field at `y` (a share of the height) through the page's input,
// after deleting what it holds; `shown` is what the game's field must show then.
async function typeInto(page, cdp, y, text, shown) {
  await tap(page, cdp, PHONE.width / 2, y * PHONE.height);
  await within(page, "the game's field focused", 60, () => Module.mazeKeyboard.field !== 0);
  const before = await page.evaluate(() => UTF8ToString(Module._mazegame_text_field()));
  for (let i = 0; i < [...before].length; ++i) await page.keyboard.press('Backspace');
  await within(page, 'the field emptied', 120, () => UTF8ToString(Module._mazegame_text_field()) === '');
  await page.keyboard.type(text);
  await within(page, 'the typed text in the field', 240, (s) => UTF8ToString(Module._mazegame_text_field()) === s,
               shown);
}

// Waits until `check()` (in node: what the server or the page's requests say) holds,
// asking every 5 game frames; fails once `budget` frames pass first.
async function until(page, what, budget, check) {
  waiting(what);
  const last = (await gameFrames(page)) + budget;
  while (!(await check())) {
    if ((await gameFrames(page)) >= last) fail(`${what}: not within ${budget} frames`);
    await frames(page, 5);
  }
}

// In the page: the fonts of its file system (cut to the glyphs the game draws) that have
// no glyph for `code`, by their cmap (the Windows Unicode table, format 4).
function fontsWithout(code) {
  const fonts = [];
  (function walk(dir) {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name;
      if (FS.isDir(FS.stat(path).mode)) walk(path);
      else if (/\.ttf$/.test(name)) fonts.push(path);
    }
  })('/usr/share/fonts');
  function has(bytes) {
    const v = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    let cmap = -1;
    for (let i = 0; i < v.getUint16(4); ++i) {
      const r = 12 + 16 * i;
      if (String.fromCharCode(...bytes.subarray(r, r + 4)) === 'cmap') cmap = v.getUint32(r + 8);
    }
    if (cmap < 0) return false;
    for (let i = 0; i < v.getUint16(cmap + 2); ++i) {
      const rec = cmap + 4 + 8 * i;
      const at = cmap + v.getUint32(rec + 4);
      if (v.getUint16(rec) !== 3 || v.getUint16(rec + 2) !== 1 || v.getUint16(at) !== 4) continue;
      const segs = v.getUint16(at + 6) / 2;
      const ends = at + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs, offsets = deltas + 2 * segs;
      for (let k = 0; k < segs; ++k) {
        const start = v.getUint16(starts + 2 * k);
        if (code < start || code > v.getUint16(ends + 2 * k)) continue;
        const delta = v.getInt16(deltas + 2 * k), offset = v.getUint16(offsets + 2 * k);
        const glyph = offset === 0 ? code : v.getUint16(offsets + 2 * k + offset + 2 * (code - start));
        return glyph !== 0 && ((glyph + delta) & 0xffff) !== 0;
      }
    }
    return false;
  }
  if (!fonts.length) return ['no font at all'];
  return fonts.filter((path) => !has(FS.readFile(path)));
}

// A page of a fresh profile (a browser context of its own: nothing kept from the others).
async function freshPage(browser, errors) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(PHONE);
  const cdp = await page.createCDPSession();
  page.on('pageerror', (e) => errors.push(e.message));
  return { context, page, cdp };
}

run(async ({ browser, newPage, errors, atEnd }) => {
  if (!process.env.MAZE_SERVER || !process.env.MAZE_WEB_PAGE)
    fail('MAZE_SERVER and MAZE_WEB_PAGE name the server and the page folder (scripts/web-test.sh sets them)');
  const folder = mkdtempSync(join(tmpdir(), 'maze-server-test-'));
  atEnd(async () => rmSync(folder, { recursive: true, force: true }));
  const server = startServer(folder);
  atEnd(server.stop);
  waiting('the server');
  const origin = await server.listening;

  // A new player at the server's origin: the health check found it, and its panel asks
  // for a name and a password.
  const { page, cdp } = await newPage();
  const calls = watchApi(page);
  await openPage(page, origin + '/');
  const probe = calls.find((c) => c.what === 'GET /v1/health');
  if (!probe || probe.status !== 200) fail(`the page's health check: ${said(calls)}`);
  await within(page, "the server's sign-in panel", 900, fieldsAre, '1,2');
  await shot(page, 'server-1-panel');
  const [nameField, passwordField] = await page.evaluate(textFields);
  await typeInto(page, cdp, nameField.y, NAME, NAME);
  if ((await page.evaluate(() => document.activeElement.type)) !== 'text') fail('the name field took no text input');
  await typeInto(page, cdp, passwordField.y, PASSWORD, '\u2022'.repeat(PASSWORD.length));
  if ((await page.evaluate(() => document.activeElement.type)) !== 'password')
    fail("the password field's page input is not a password input");
  await shot(page, 'server-2-typed');
  // The dots are drawn, not a missing glyph's boxes.
  const dotless = await page.evaluate(fontsWithout, 0x2022);
  if (dotless.length) fail(`the password's dots are missing from the page's fonts: ${dotless.join(', ')}`);
  await tap(page, cdp, ...CREATE_ACCOUNT);
  await until(page, 'Create account answered', 900, () => calls.some((c) => c.what === 'POST /v1/accounts' && c.status));
  const made = calls.find((c) => c.what === 'POST /v1/accounts');
  if (made.status !== 201) fail(`Create account: ${said(calls)}`);
  await within(page, 'the panel gone', 300, (src) => !(0, eval)('(' + src + ')')(null), `${fieldsAre}`);
  await shot(page, 'server-3-signed-in');
  const session = await api(origin, 'POST', '/sessions', { body: { name: NAME, password: PASSWORD } });
  if (session.status !== 200 || !session.body.token) fail(`no account for ${NAME} on the server: ${session.status}`);
  const token = session.body.token;

  // Level 1 cleared: what the clear reports (its achievements) reaches the server.
  await openPage(page, origin + '/?level=1&mode=classic');
  await playLevel1(page, cdp, 'server');
  await within(page, 'level 1 cleared', 900, () => Module._mazegame_level_value(0, 1) >= 1);
  let progress = 0;
  await until(page, "the clear's achievement on the server", 900, async () => {
    const got = await api(origin, 'GET', '/achievements', { token });
    const row = got.status === 200 && got.body.achievements.find((a) => a.id === FIRST_CLEAR_ACHIEVEMENT);
    progress = row ? row.progress : 0;
    return progress > 0;
  });
  if (progress !== 10) fail(`${FIRST_CLEAR_ACHIEVEMENT} reads ${progress} on the server, not 10 (1 of 10 levels)`);
  await within(page, 'the progress copied to the browser storage', 600,
               () => !Module.mazeStorage.busy && Module.mazeStorage.copies > 0);

  // A reload signs in with the kept token: no panel, no name or password sent, and the
  // calls that carry the token are answered.
  const reloadAt = calls.length;
  await openPage(page, origin + '/');
  await frames(page, 240);
  for (let i = 0; i < 10; ++i) {
    if ((await page.evaluate(textFields)).length) fail('a reload showed the sign-in panel again');
    await frames(page, 20);
  }
  const reloaded = calls.slice(reloadAt);
  if (reloaded.some((c) => /^POST \/v1\/(sessions|accounts)$/.test(c.what)))
    fail(`the reload signed in anew: ${said(reloaded)}`);
  if (!reloaded.some((c) => c.token && c.status === 200)) fail(`the reload used no token: ${said(reloaded)}`);

  // RANKS at home reports the level played to the highest-level board and opens the
  // server's leaderboards.
  await tap(page, cdp, ...ranksPoint());
  await frames(page, 60);
  await shot(page, 'server-4-ranks');
  let mine = null;
  await until(page, "the level on the server's board", 900, async () => {
    const board = await api(origin, 'GET', `/leaderboards/${MAX_LEVEL_BOARD}?around=me`, { token });
    mine = board.status === 200 ? board.body.rows.find((r) => r.name === NAME) : null;
    return !!mine;
  });
  if (!mine || mine.score !== 1) fail(`${NAME} on the highest-level board: ${JSON.stringify(mine)}, not level 1`);

  // The options' "Save to cloud" puts the progress in the player's saved game on the
  // server ("ID_DATA"): level 1 cleared, level 2 open.
  await tap(page, cdp, ...CLOSE_SCREEN);
  await frames(page, 30);
  await tap(page, cdp, ...optionsPoint());
  await frames(page, 60);
  await shot(page, 'server-5-options');
  await tap(page, cdp, ...SAVE_TO_CLOUD);
  let saved = null;
  await until(page, 'the cloud save on the server', 900, async () => {
    const got = await api(origin, 'GET', `/saves/${encodeURIComponent(session.body.player_id)}_DATA`, { token });
    saved = got.status === 200 ? got.body : null;
    return !!saved;
  });
  await shot(page, 'server-6-saved');
  if (!saved || saved.ID !== session.body.player_id || !['1', '2', '3'].includes(saved.Maze_1) || saved.Maze_2 !== '0')
    fail(`the cloud save on the server: ${JSON.stringify(saved).slice(0, 200)}`);
  // The server's 404 for a saved game not made yet is an answer, though the browser says
  // it failed to load; anything else the page reported is a fault.
  let noSaveYet = calls.filter((c) => c.status === 404 && /^GET \/v1\/saves\//.test(c.what)).length;
  const faults = errors.filter((e) => !(/^Failed to load resource: .* 404/.test(e) && noSaveYet-- > 0));
  if (faults.length) fail('the page reported errors:\n  ' + faults.join('\n  '));
  errors.splice(0);

  // Where the page was not served by a game-services server, or was told to keep the
  // local services, it does: their one-field panel. ?services=local at the server's
  // origin asks nothing of /v1, not even the health check; a plain static server answers
  // it with the page folder's {"ok": false}; one without that file answers 404; one that
  // answers every address with the page is no game-services server either; and one that
  // never answers holds the start for the probe's 3 s at most.
  const impostors = {};
  for (const [kind, health] of [
    ['no file', (res) => res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found')],
    ['the page', (res) => res.writeHead(200, { 'Content-Type': 'text/html' }).end('<!doctype html><p>page</p>')],
    ['silent', () => {}],
  ]) {
    const impostor = await startImpostor(health);
    atEnd(impostor.stop);
    impostors[kind] = impostor.origin + '/';
  }
  for (const [address, asked] of [
    [origin + '/?services=local', ''],
    [url, 'GET /v1/health 200'],
    [impostors['no file'], 'GET /v1/health 404'],
    [impostors['the page'], 'GET /v1/health 200'],
    [impostors.silent, 'GET /v1/health 0'],
  ]) {
    const fresh = await freshPage(browser, errors);
    const seen = watchApi(fresh.page);
    await openPage(fresh.page, address);
    await within(fresh.page, `the sign-in panel at ${address}`, 900, fieldsAre, null);
    const kinds = (await fresh.page.evaluate(textFields)).map((f) => f.kind).join(',');
    if (kinds !== '1') fail(`${address}: a panel of fields ${kinds}, not the local one`);
    await takeFirstSignIn(fresh.page, fresh.cdp);
    if (said(seen) !== (asked || 'nothing')) fail(`${address} asked ${said(seen)} of /v1, not ${asked || 'nothing'}`);
    await fresh.context.close();
  }
  if (errors.length) fail('the pages reported errors:\n  ' + errors.join('\n  '));
  console.log(`web test: the page at the server's origin made ${NAME}'s account, cleared level 1 onto the server ` +
              'and signed in again with its kept token, and saved to the cloud there; ?services=local and four servers without a health check ' +
              'kept the local services');
}, 'server test');
