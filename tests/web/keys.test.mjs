// The keys as on Windows where they make sense: Space and D open the game
// site and the project page in new tabs, N restarts the arena, F and a double
// click toggle full screen; with Ctrl, Alt or Meta a key stays the browser's.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {gameSiteAddress, launchBrowser, openPage, pause, probe, projectPageAddress} from './driver.mjs';

let browser;
before(async () => (browser = await launchBrowser()));
after(async () => browser && (await browser.close()));

// The address of the tab that `press` opens, or null when none opens within
// a second.
async function tabOpenedBy(press, expected) {
  const opened = new Promise((resolve) => {
    const seen = (target) => {
      browser.off('targetcreated', seen);
      resolve(target.url());
    };
    browser.on('targetcreated', seen);
    if (!expected) {
      pause(1000).then(() => {
        browser.off('targetcreated', seen);
        resolve(null);
      });
    }
  });
  await press();
  return opened;
}

test('Space and D open the two addresses in new tabs; with Ctrl nothing opens', async () => {
  const cases = [
    {keys: ['Space'], address: gameSiteAddress},
    {keys: ['d'], address: projectPageAddress},
    {keys: ['D'], address: projectPageAddress},
    {keys: ['Control', 'd'], address: null},
  ];
  // A page each: the tab opened comes to the front and takes the keys.
  for (const c of cases) {
    const page = await openPage(browser, 'seed=1&test-ticks=10');
    const address = await tabOpenedBy(async () => {
      for (const key of c.keys) await page.keyboard.down(key);
      for (const key of [...c.keys].reverse()) await page.keyboard.up(key);
    }, c.address);
    assert.equal(address, c.address, c.keys.join('+'));
    await page.close();
  }
});

test('N restarts the arena with the players of the settings', async () => {
  // By tick 300 of this run some have died (zorbek-sim --seed 2 --ticks 300).
  const page = await openPage(browser, 'seed=2&test-ticks=300&start-players=90');
  assert.ok(await probe(page, 'total_deaths') > 0);
  await page.keyboard.press('n');
  await page.waitForFunction(() => Module._zorbek_total_deaths() === 0);
  assert.equal(await probe(page, 'total_alive'), 90);
  await page.close();
});

test('F, a double click and the Full screen button toggle full screen', async () => {
  const page = await openPage(browser, 'test-ticks=0');
  const fullScreen = () => page.evaluate(() => document.fullscreenElement !== null);
  await page.keyboard.press('f');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.keyboard.press('F');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.mouse.click(300, 300, {clickCount: 2});
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.mouse.click(300, 300, {clickCount: 2});
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.click('#full-screen');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.click('#full-screen');
  await page.waitForFunction(() => document.fullscreenElement === null);
  assert.equal(await fullScreen(), false);
  await page.close();
});
