// The device's settings in the browser: on a phone (a touch screen whose browser offers
// navigator.vibrate) the game finds the vibration and, with the setting on as it is at
// first, level 1 played to its clear asks for a tick at each of its two stops and a buzz
// at the clear, in that order; on a desktop view (no touch) it finds none. The page's own
// navigator.vibrate is replaced before the game starts by one that records its calls.
// Reduced motion, never set by the player, follows the page's prefers-reduced-motion:
// off in a page that does not ask for it, on in one whose media ask for reduce.
import { PHONE, fail, openPage, playLevel1, run, takeFirstSignIn, url, within } from './harness.mjs';

const TICK_MS = 18, CLEAR_MS = 90;  // play/haptics.h

run(async ({ newPage, errors }) => {
  const { page, cdp } = await newPage();
  await page.evaluateOnNewDocument(() => {
    window.mazeVibrations = [];
    Object.defineProperty(navigator, 'vibrate', {
      configurable: true,
      value: (pattern) => { window.mazeVibrations.push(pattern); return true; },
    });
  });
  await openPage(page, url);
  await takeFirstSignIn(page, cdp);
  // The sign-in kept in the browser's storage, so the level's page asks for none: a copy
  // begun after it has ended.
  const copied = await page.evaluate(() => Module.mazeStorage.copies);
  await within(page, 'the sign-in copied to the browser storage', 1200,
               (c) => !Module.mazeStorage.busy && Module.mazeStorage.copies >= c + 2, copied);
  await openPage(page, url + '?level=1&mode=classic');
  if ((await page.evaluate(() => Module._mazegame_can_vibrate())) !== 1) fail('a phone\'s browser: no vibration found');
  if ((await page.evaluate(() => Module._mazegame_reduced_motion())) !== 0)
    fail('reduced motion on in a page that does not ask for it');
  await playLevel1(page, cdp, 'vibration');
  await within(page, 'level 1 cleared', 900, () => Module._mazegame_level_value(0, 1) >= 1);
  const asked = await page.evaluate(() => window.mazeVibrations);
  if (JSON.stringify(asked) !== JSON.stringify([TICK_MS, TICK_MS, CLEAR_MS]))
    fail(`level 1 asked for the vibrations ${JSON.stringify(asked)}, not two stops and the clear`);

  await page.close();  // one tab plays at a time
  const desktop = await newPage({ width: 900, height: 700, deviceScaleFactor: 1, isMobile: false, hasTouch: false });
  await openPage(desktop.page, url + '?level=2&mode=classic');
  if ((await desktop.page.evaluate(() => Module._mazegame_can_vibrate())) !== 0)
    fail('a desktop view without touch found a vibration');
  await desktop.page.close();

  const calm = await newPage();
  await calm.cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-reduced-motion', value: 'reduce' }] });
  await openPage(calm.page, url + '?level=2&mode=classic');
  await within(calm.page, 'level 2 in play', 600, () => Module._mazegame_stage_state() === 1);
  if ((await calm.page.evaluate(() => Module._mazegame_reduced_motion())) !== 1)
    fail('a page whose media ask for reduced motion plays with full motion');
  if (errors.length) fail('the page reported errors: ' + errors.join(' | '));
  console.log(`web test: vibrations ${JSON.stringify(asked)} on a phone, none on a desktop view; ` +
              'reduced motion as the page\'s media ask');
}, 'settings web test');
