// The phone's keyboard for the game's text inputs. On a first start the sign-in panel
// asks for a name: a tap on its name field must focus an input of the page (a phone
// shows its keyboard only for one, focused during the tap); what is typed there reaches
// the game's field, Backspace deletes its last character, one press each, and Enter
// confirms: the game's field lets the focus go, and so does the page's input (the
// keyboard closes). The name typed then signs in.
//
// Its waits are counted in the game's frames.
import { PHONE, fail, firstTextField, frames, openPage, run, shot, tap, url, waiting, within } from './harness.mjs';

// What the game's field shows (the hook never gives a password's characters).
const fieldText = () => UTF8ToString(Module._mazegame_text_field());
const pageInput = () => {
  const e = document.activeElement;
  return e && e.id === 'keyboard-input' ? e.type : null;
};

run(async ({ newPage, errors }) => {
  const { page, cdp } = await newPage();
  await openPage(page, url);
  // The splash, then the home screen under the sign-in panel.
  waiting('the sign-in panel');
  await frames(page, 180);
  // Where the name field lies: the first point down the middle of the screen where a
  // press would reach a text input.
  const at = await firstTextField(page);
  if (at === null) fail('no text input on the sign-in panel');
  if (await page.evaluate(pageInput)) fail('a page input has the focus before the tap');

  // The tap: the page's input takes the focus at once, the game's field a frame later.
  await tap(page, cdp, PHONE.width / 2, at);
  if ((await page.evaluate(pageInput)) !== 'text') fail('the tap on the name field focused no text input of the page');
  await within(page, "the game's name field focused", 60, () => Module.mazeKeyboard.field !== 0);
  await shot(page, 'keyboard-1-focused');
  const suggested = await page.evaluate(fieldText);
  if (!suggested) fail('the name field holds no suggested name');

  // Backspace, once for each character (the game reads one press a frame).
  for (let i = 0; i < suggested.length; ++i) await page.keyboard.press('Backspace');
  await within(page, 'the suggested name deleted', 120, () => UTF8ToString(Module._mazegame_text_field()) === '');
  await page.keyboard.type('Anna');
  await within(page, 'the typed name in the field', 120, () => UTF8ToString(Module._mazegame_text_field()) === 'Anna');
  await page.keyboard.press('Backspace');
  await within(page, 'one character deleted', 60, () => UTF8ToString(Module._mazegame_text_field()) === 'Ann');
  await shot(page, 'keyboard-2-typed');

  // Enter: the game's field confirms and lets the focus go; the page's input too.
  await page.keyboard.press('Enter');
  await within(page, 'the name confirmed', 60,
               () => Module.mazeKeyboard.field === 0 && document.activeElement.id !== 'keyboard-input');
  if ((await page.evaluate(fieldText)) !== 'Ann') fail(`the name field holds "${await page.evaluate(fieldText)}"`);

  // The name signs in (the panel's Sign in button) and the first-run setup follows.
  await tap(page, cdp, PHONE.width * 0.69, PHONE.height * 0.6);
  await within(page, 'the first-run setup', 600, () => Module._mazegame_level_value(0, 2) === -1);
  if (errors.length) fail('the page reported errors:\n  ' + errors.join('\n  '));
  console.log('web test: a tap on the name field focused a page input; typing, Backspace and Enter reached the game');
}, 'keyboard test');
