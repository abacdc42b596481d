// The game services in the browser build: the player-name rule runs its Unicode steps in
// the page's own JavaScript (normal form C, case folding, scripts and classes) and says
// of each name what the desktop's and the server's ICU says (the same cases as
// tests/testing/player_names.h): what it signs in as, its key (names of one key are one
// player), or that it is refused.
//
// Its waits are counted in the game's frames; MAZE_WEB_CEILING_MS (default 240000) is
// the wall time it may take.
import { fail, frames, openPage, run, url } from './harness.mjs';

const e24 = '\u00e9'.repeat(24);
const cases = [
  // typed, shown, key (null: refused)
  ['Alice', 'Alice', 'alice'],
  ['  ALICE ', 'ALICE', 'alice'],
  ['Zo\u00eb', 'Zo\u00eb', 'zo\u00eb'],
  ['Zoe\u0308', 'Zo\u00eb', 'zo\u00eb'],
  ['ZO\u00cb', 'ZO\u00cb', 'zo\u00eb'],
  ['Stra\u00dfe', 'Stra\u00dfe', 'strasse'],
  ['STRASSE', 'STRASSE', 'strasse'],
  ['\u03a9\u03bc\u03ad\u03b3\u03b1', '\u03a9\u03bc\u03ad\u03b3\u03b1', '\u03c9\u03bc\u03ad\u03b3\u03b1'],
  ['\u041f\u0401\u0422\u0420', '\u041f\u0401\u0422\u0420', '\u043f\u0451\u0442\u0440'],
  ['\u6771\u4eac 7', '\u6771\u4eac 7', '\u6771\u4eac 7'],
  ['\u3072\u3089\u304c\u306a\u30ab\u30bf\u30ab\u30ca', '\u3072\u3089\u304c\u306a\u30ab\u30bf\u30ab\u30ca',
    '\u3072\u3089\u304c\u306a\u30ab\u30bf\u30ab\u30ca'],
  ['\ud55c\uad6d\uc5b4', '\ud55c\uad6d\uc5b4', '\ud55c\uad6d\uc5b4'],
  ['a_b-c.d 9', 'a_b-c.d 9', 'a_b-c.d 9'],
  [e24, e24, e24],
  ['', null, null],
  ['   ', null, null],
  ['a/b', null, null],
  ['tab\there', null, null],
  ['smile \u{1F600}', null, null],
  ['\u0639\u0631\u0628\u064a', null, null],
  ['\u0661\u0662\u0663', null, null],
  [e24 + '\u00e9', null, null],
];

run(async ({ newPage }) => {
  const { page } = await newPage();
  await openPage(page, url + '?services=local&ads=off');
  await frames(page, 2);
  const answers = await page.evaluate((typed) => typed.map((name) => {
    const bytes = new TextEncoder().encode(name);
    const at = Module._mazegame_name_buffer();
    Module.HEAPU8.set(bytes, at);
    const out = Module._mazegame_name_check(bytes.length);
    let end = out;
    while (Module.HEAPU8[end] !== 0) ++end;
    return new TextDecoder().decode(Module.HEAPU8.subarray(out, end));
  }), cases.map((c) => c[0]));
  const wrong = [];
  cases.forEach(([typed, shown, key], i) => {
    const got = answers[i];
    const want = shown === null ? null : shown + '\n' + key;
    if (want === null ? !got.startsWith('!') : got !== want)
      wrong.push(`${JSON.stringify(typed)}: ${JSON.stringify(got)}, not ${want === null ? 'refused' : JSON.stringify(want)}`);
  });
  if (wrong.length) fail('the name rule in the page:\n  ' + wrong.join('\n  '));
  console.log(`web test: the page's name rule agrees with ICU on ${cases.length} names`);
}, 'services test');
