// The page's sound in a real (headless) Chromium: the game's mixer feeds an audio
// worklet, so the page loads without the browser's warning about the deprecated script
// processor node (listened for on the console and in CDP's Audits and Log domains). No
// audio context plays before the first touch, even while the game plays sounds (the
// ready banner's); after a tap the page's context runs with the worklet in it, and a
// slide's sound reaches the worklet in sample blocks with sound in them (counted by the
// worklet, through the page's test hook). With the sound switched off the same slides
// send it nothing to hear. A browser without worklets plays the same blocks through a
// script processor and says so once. A hidden page's context is suspended and resumed
// when the page shows again.
//
// Headless Chromium runs with --mute-audio, as every web test does: a muted tab's audio
// context still runs and pulls its worklet, which is what is tested here.
//
// Prints the sound's cost a frame on the page's thread and its lead. Every wait is
// counted in the game's frames.
import { LEVEL1_SWIPES, PHONE, fail, frames, openPage, run, swipe, takeFirstSignIn, tap, url, waiting, within } from './harness.mjs';

// Records every audio context the page makes, so that one made (and started) by any
// other code before the first touch shows too.
function recordContexts() {
  const made = (window.mazeTestContexts = []);
  const Base = window.AudioContext;
  if (!Base) return;
  window.AudioContext = class extends Base {
    constructor(...args) {
      super(...args);
      made.push(this);
    }
  };
}

// What the browser says about deprecated features, from the console and from CDP.
async function listenForDeprecations(page, cdp) {
  const said = [];
  const about = (text) => /ScriptProcessor|createScriptProcessor/i.test(text);
  page.on('console', (m) => {
    if (about(m.text())) said.push('console: ' + m.text());
  });
  cdp.on('Audits.issueAdded', ({ issue }) => {
    if (issue.code === 'DeprecationIssue' && about(JSON.stringify(issue.details)))
      said.push('audits: ' + JSON.stringify(issue.details.deprecationIssueDetails));
  });
  cdp.on('Log.entryAdded', ({ entry }) => {
    if (about(entry.text)) said.push(`log (${entry.source}): ${entry.text}`);
  });
  await cdp.send('Audits.enable');
  await cdp.send('Log.enable');
  return said;
}

const sound = (page) => page.evaluate(() => {
  const a = Module.mazeAudio;
  return { kind: a.kind, state: a.context && a.context.state, heard: a.heard, stats: Module.mazeStats.audio,
           contexts: window.mazeTestContexts.map((c) => c.state) };
});

// Level 1 from its address: the start sequence sounds its ready banner, then a tap on
// the board (no swipe) is the first touch; the first swipe of the tutorial follows.
async function levelOneWithATapAndASwipe(page, cdp, name) {
  await openPage(page, url + '?level=1&mode=classic');
  await page.evaluate(() => Module.mazeAudio.watch());
  await within(page, `level 1 in play (${name})`, 600, () => Module._mazegame_stage_state() === 1);
  await frames(page, 30);
  const before = await sound(page);
  if (before.state !== null || before.contexts.some((s) => s === 'running'))
    fail(`${name}: sound started before the first touch (${JSON.stringify(before)})`);
  await tap(page, cdp, PHONE.width / 2, PHONE.height / 2);
  await within(page, `${name}: the audio context running after the tap`, 120,
               () => Module.mazeAudio.context && Module.mazeAudio.context.state === 'running' &&
                     Module.mazeAudio.kind !== 'none' && Module.mazeAudio.heard !== null);
  waiting(`${name}: the tutorial's first step`);
  await frames(page, 200);
  await swipe(page, cdp, LEVEL1_SWIPES[0]);
  await frames(page, 60);  // the slide and its sound
  return sound(page);
}

// Waits for a copy of the data folder to the browser's storage that starts from now
// (the page copies every 3 s what the store did not write itself).
async function copied(page, what) {
  const copies = await page.evaluate(() => Module.mazeStorage.copies + (Module.mazeStorage.busy ? 1 : 0));
  await within(page, `${what} copied to the browser storage`, 600,
               (c) => !Module.mazeStorage.busy && Module.mazeStorage.copies > c, copies);
}

// The sound switch, written as the options popup writes it, for the next scene to read.
async function switchSound(page, on) {
  await page.evaluate((v) => Module._mazegame_set_sound(v), on ? 1 : 0);
  await copied(page, `the sound switch (${on ? 'on' : 'off'})`);
}

run(async ({ newPage, errors }) => {
  const { page, cdp } = await newPage();
  await page.evaluateOnNewDocument(recordContexts);
  const deprecations = await listenForDeprecations(page, cdp);

  // First visit: the home screen plays its splash and asks for a sign-in; nothing
  // plays before the tap that takes it.
  await openPage(page, url);
  waiting('frames before the first touch');
  await frames(page, 120);
  if (deprecations.length) fail('the page warned of a deprecated node on load:\n  ' + deprecations.join('\n  '));
  await page.evaluate(() => Module.mazeAudio.watch());
  const untouched = await sound(page);
  if (untouched.state !== null || untouched.contexts.length !== 0)
    fail(`an audio context was made before the first touch: ${JSON.stringify(untouched)}`);
  await takeFirstSignIn(page, cdp);
  await within(page, 'the worklet playing after the first tap', 120,
               () => Module.mazeAudio.kind === 'worklet' && Module.mazeAudio.context.state === 'running');
  await copied(page, 'the sign-in');

  // A slide's sound reaches the worklet.
  const on = await levelOneWithATapAndASwipe(page, cdp, 'sound on');
  if (on.kind !== 'worklet') fail(`the page plays through "${on.kind}", not the worklet`);
  await within(page, 'blocks with sound played by the worklet', 120,
               () => Module.mazeAudio.heard.loud > 0 && Module.mazeAudio.heard.played > 0);
  const heard = (await sound(page)).heard;

  // The page hidden (another app in front): the context is suspended, so nothing runs on
  // the audio thread in the background; shown again, it plays on.
  const visibility = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await visibility(true);
  await within(page, 'the audio context suspended while the page is hidden', 120,
               () => Module.mazeAudio.context.state === 'suspended');
  await visibility(false);
  await within(page, 'the audio context running again once the page shows', 120,
               () => Module.mazeAudio.context.state === 'running');

  // The sound switched off (as the options popup does): the same slide sends the worklet
  // nothing to hear.
  await switchSound(page, false);
  const off = await levelOneWithATapAndASwipe(page, cdp, 'sound off');
  if (off.heard.loud !== 0 || off.heard.played !== 0)
    fail(`with the sound off the worklet got ${off.heard.loud} blocks with sound, played ${off.heard.played} frames`);
  await switchSound(page, true);
  await page.close();
  if (deprecations.length) fail('the browser warned of a deprecated node:\n  ' + deprecations.join('\n  '));

  // A browser without audio worklets: the same blocks through a script processor, said once.
  const old = await newPage();
  await old.page.evaluateOnNewDocument(() => {
    delete window.AudioWorkletNode;
    delete BaseAudioContext.prototype.audioWorklet;
  });
  await old.page.evaluateOnNewDocument(recordContexts);
  const lines = [];
  old.page.on('console', (m) => { if (/^sound:/.test(m.text())) lines.push(m.text()); });
  const script = await levelOneWithATapAndASwipe(old.page, old.cdp, 'no worklet');
  if (script.kind !== 'script') fail(`without worklets the page plays through "${script.kind}"`);
  await within(old.page, 'blocks with sound played by the script processor', 120,
               () => Module.mazeAudio.heard.loud > 0 && Module.mazeAudio.heard.played > 0);
  if (lines.length !== 1 || !/script processor/.test(lines[0]))
    fail('without worklets the page said: ' + JSON.stringify(lines));
  const scripted = (await sound(old.page)).heard;
  if (errors.length) fail('the page reported errors:\n  ' + errors.join('\n  '));

  const s = on.stats;
  console.log(`web test: sound through the worklet: ${heard.blocks} blocks (${heard.loud} with sound), ` +
              `${heard.played} frames played, ${heard.late} late, ${heard.dropped} refused`);
  console.log(`web test: the sound's cost on the page's thread ${s.meanMs.toFixed(4)} ms a frame mean, ` +
              `${s.maxMs.toFixed(3)} ms worst; lead ${s.leadMs.toFixed(1)} ms; ${s.skipped} frames skipped by late frames`);
  console.log(`web test: without worklets: ${lines[0]}: ${scripted.blocks} blocks (${scripted.loud} with sound), ` +
              `${scripted.played} frames played, ${scripted.late} late`);
});
