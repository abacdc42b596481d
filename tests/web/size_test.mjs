// What the page costs to download, from a server that sends its files as they are (the
// test's server negotiates no compression; the page fetches the build's gzip copies and
// unpacks them itself): a first visit of at most 2 MB, counted until the service worker
// has kept the page's files, and next to nothing on a second visit, whose files come
// from what the worker kept (only the page itself, the worker's own script and the
// page's health check of its origin, v1/health, are asked again, and answered 304 when
// unchanged). Every build file goes out under a name with a hash of its content and is
// cached a year; nothing arrives compressed on the way.
// The maps arrive packed: a few of them, as the board reads them in the page, must be
// their shipped files byte for byte.
//
// Prints the bytes of both visits and the time to the first frame on the second.
import { readFileSync } from 'node:fs';
import { fail, frames, openPage, run, url, waiting, within } from './harness.mjs';

const FIRST_VISIT_MAX = 2000000;
const SECOND_VISIT_MAX = 20000;
// Stage maps of every size the game has, and time-mode maps.
const MAPS = [[0, 1], [0, 2], [0, 137], [0, 500], [0, 1000], [1, 0], [1, 30]];

run(async ({ browser, newPage, errors }) => {
  const { page, cdp } = await newPage();
  // Every answer of the page's and the service worker's network, by the visit it is in.
  let visit = 'first';
  const seen = { first: [], second: [] };
  function watch(session) {
    const answers = new Map();
    session.on('Network.responseReceived', (e) => answers.set(e.requestId, e.response));
    session.on('Network.loadingFinished', (e) => {
      const r = answers.get(e.requestId);
      if (!r || !/^https?:/.test(r.url)) return;  // not the blob: URL of the unpacked script
      const headers = Object.fromEntries(Object.entries(r.headers).map(([k, v]) => [k.toLowerCase(), v]));
      seen[visit].push({ url: r.url, status: r.status, bytes: e.encodedDataLength, headers,
                         kept: r.fromServiceWorker || r.fromDiskCache || r.fromPrefetchCache });
    });
    return session.send('Network.enable');
  }
  await watch(cdp);
  const workerSessions = [];
  browser.on('targetcreated', async (t) => {
    if (t.type() !== 'service_worker') return;
    const session = await t.createCDPSession();
    workerSessions.push(session);
    await watch(session);
  });

  await openPage(page, url);
  await within(page, 'the service worker active', 1200, () => Module.mazeWorker.state === 'active');
  // The worker's install keeps every file before it is active; the answers still on
  // their way are counted once they are in.
  waiting('the first visit counted');
  await frames(page, 30);

  // The maps, as the board reads them in the page, are the shipped files.
  const mapBytes = await page.evaluate((maps) => maps.map(([time, n]) => {
    const at = Module._mazegame_map_text(time, n);
    return Array.from(Module.HEAPU8.subarray(at, at + Module._mazegame_map_text_size()));
  }), MAPS);
  MAPS.forEach(([time, n], i) => {
    const name = `data/MazeData/${time ? 'MazeTimeMode_' : 'Maze_'}${n}.txt`;
    const want = readFileSync(name);
    const got = Buffer.from(mapBytes[i]);
    if (!want.equals(got)) fail(`${name} reads ${got.length} bytes in the page, not its ${want.length} bytes`);
  });

  visit = 'second';
  const stats = await (async () => {
    await openPage(page, url);
    return page.evaluate(() => Module.mazeStats);
  })();
  waiting('the second visit counted');
  await frames(page, 30);

  const sum = (list) => list.reduce((n, a) => n + a.bytes, 0);
  const first = sum(seen.first), second = sum(seen.second);
  for (const a of [...seen.first, ...seen.second]) {
    if (a.headers['content-encoding']) fail(`${a.url} came ${a.headers['content-encoding']}-encoded from a plain server`);
    const name = new URL(a.url).pathname.split('/').pop();
    const hashed = /\.[0-9a-f]{12}\./.test(name);
    if (hashed && !/max-age=31536000/.test(a.headers['cache-control'] || ''))
      fail(`${name} is not cached a year (${a.headers['cache-control']})`);
    if (a.status === 200 && !a.kept && !a.headers.etag) fail(`${name} came without a validator`);
  }
  const packed = seen.first.filter((a) => a.url.endsWith('.gz')).map((a) => new URL(a.url).pathname);
  if (!packed.some((p) => p.endsWith('.wasm.gz'))) fail('the page did not fetch the program\'s gzip copy');
  const unpackedBuild = seen.first.filter((a) => /\.[0-9a-f]{12}\.(wasm|js|bytes|ttf)$/.test(a.url));
  if (unpackedBuild.length) fail('the page fetched files as they are: ' + unpackedBuild.map((a) => a.url).join(', '));
  const again = seen.second.filter((a) => a.status === 200 && !a.kept &&
                                          !/\/(index\.html|v1\/health)?$/.test(new URL(a.url).pathname));
  if (again.length) fail('the second visit downloaded ' + again.map((a) => `${a.url} (${a.bytes} bytes)`).join(', '));
  if (first > FIRST_VISIT_MAX) fail(`a first visit downloads ${first} bytes, more than ${FIRST_VISIT_MAX}`);
  if (second > SECOND_VISIT_MAX) fail(`a second visit downloads ${second} bytes, more than ${SECOND_VISIT_MAX}`);
  if (errors.length) fail('the page reported errors:\n  ' + errors.join('\n  '));

  const biggest = [...seen.first].sort((a, b) => b.bytes - a.bytes).slice(0, 4)
    .map((a) => `${new URL(a.url).pathname.slice(1)} ${a.bytes}`).join(', ');
  console.log(`web test: a first visit downloads ${first} bytes from a plain static server ` +
              `(${seen.first.length} answers; the largest: ${biggest})`);
  const network = seen.second.filter((a) => !a.kept);
  console.log(`web test: a second visit downloads ${second} bytes (${seen.second.length - network.length} ` +
              `files from what the service worker kept; from the network: ` +
              `${network.map((a) => `${new URL(a.url).pathname} ${a.status}`).join(', ')})`);
  console.log(`web test: on a second visit the first frame came ${stats.firstFrameMs.toFixed(0)} ms after ` +
              'the page load began');
  console.log(`web test: ${MAPS.length} maps read in the page are their shipped files byte for byte`);
  for (const s of workerSessions) await s.detach().catch(() => {});
}, 'size test');
