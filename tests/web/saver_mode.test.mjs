// The saver mode: started by its button or the "saver" parameter, it holds a
// screen wake lock and hides the page's controls and the pointer; like the
// Windows saver it ends on a key press, a button or a real mouse movement
// (more than 4 pixels), back to the page; N restarts the arena and goes on.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {launchBrowser, openPage, probe} from './driver.mjs';

let browser;
before(async () => (browser = await launchBrowser()));
after(async () => browser && (await browser.close()));

// Notes each wake lock asked for and each one released.
function recordWakeLocks() {
  window.wakeLocks = {asked: 0, released: 0};
  const lock = {release: () => (window.wakeLocks.released++, Promise.resolve())};
  Object.defineProperty(navigator, 'wakeLock', {
    value: {request: () => (window.wakeLocks.asked++, Promise.resolve(lock))},
  });
}

async function shown(page) {
  return page.evaluate(() => ({
    saver: Module._zorbek_in_saver_mode() === 1,
    controlsHidden: getComputedStyle(document.getElementById('controls')).display === 'none',
    cursor: getComputedStyle(document.getElementById('arena')).cursor,
    fullScreen: document.fullscreenElement !== null,
    locks: window.wakeLocks,
  }));
}

async function startByButton(page) {
  await page.mouse.move(100, 100);
  await page.click('#saver-mode');
  await page.waitForFunction(() => Module._zorbek_in_saver_mode() === 1);
}

test('the button starts the saver mode full screen with a wake lock, controls and pointer hidden', async () => {
  const page = await openPage(browser, 'test-ticks=0', {beforeLoad: recordWakeLocks});
  assert.deepEqual((await shown(page)).saver, false);
  await startByButton(page);
  await page.waitForFunction(() => window.wakeLocks.asked === 1 && document.fullscreenElement);
  const during = await shown(page);
  assert.equal(during.controlsHidden, true);
  assert.equal(during.cursor, 'none');
  await page.keyboard.press('x');
  await page.waitForFunction(() => Module._zorbek_in_saver_mode() === 0);
  await page.waitForFunction(() => document.fullscreenElement === null);
  const afterwards = await shown(page);
  assert.equal(afterwards.controlsHidden, false);
  assert.deepEqual(afterwards.locks, {asked: 1, released: 1});
  await page.close();
});

test('what ends the saver mode and what does not', async () => {
  const cases = [
    {name: 'a move of 4 pixels', act: (p) => p.mouse.move(402, 302), ends: false},
    {name: 'a move of 5 pixels', act: (p) => p.mouse.move(403, 302), ends: true},
    {name: 'a key', act: (p) => p.keyboard.press('Shift'), ends: true},
    {name: 'a button', act: (p) => p.mouse.down().then(() => p.mouse.up()), ends: true},
    {name: 'N', act: (p) => p.keyboard.press('n'), ends: false},
  ];
  for (const c of cases) {
    const page = await openPage(browser, 'test-ticks=0');
    await startByButton(page);
    // Where the pointer is when the mode starts counts from its first report.
    await page.mouse.move(400, 300);
    await c.act(page);
    // A round trip to the page: its handlers have run.
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    assert.equal(await probe(page, 'in_saver_mode'), c.ends ? 0 : 1, c.name);
    await page.close();
  }
});

test('the "saver" parameter starts the page in the saver mode', async () => {
  const page = await openPage(browser, 'saver=1&test-ticks=0', {beforeLoad: recordWakeLocks});
  assert.equal(await probe(page, 'in_saver_mode'), 1);
  await page.waitForFunction(() => window.wakeLocks.asked === 1);
  await page.close();
});
