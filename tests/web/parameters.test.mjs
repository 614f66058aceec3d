// The query's parameters, named like the Linux program's options, set the
// run for one visit over what is stored; a value the page cannot take gives
// the default and a notice naming the parameter, never a blank page.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {canvasRgb, launchBrowser, openPage, probe} from './driver.mjs';

let browser;
before(async () => (browser = await launchBrowser()));
after(async () => browser && (await browser.close()));

async function notices(page) {
  return page.evaluate(() => {
    const box = document.getElementById('notices');
    return box.hidden ? [] : [...box.querySelectorAll('li')].map((item) => item.textContent);
  });
}

// 800 x 600 at ratio 1: 90 players by default, as on an 800 x 600 screen.
const DefaultPlayers = 90;

const cases = [
  {query: 'start-players=12', alive: 12, named: []},
  {query: 'start-players=0x20', alive: 32, named: []},
  {query: 'start-players=abc', alive: DefaultPlayers, named: ['start-players']},
  {query: 'start-players=20000', alive: DefaultPlayers, named: ['start-players']},
  {query: 'start-players=', alive: DefaultPlayers, named: ['start-players']},
  {query: 'skins=1&start-players=30', alive: 30, named: ['skins'], skins: 3},
  {query: 'skins=2,5', alive: DefaultPlayers, named: [], skins: 2},
  {query: 'skins=2,x', alive: DefaultPlayers, named: ['skins'], skins: 3},
  {query: 'seed=-4&fps=maybe&bogus=1&window-id=5', alive: DefaultPlayers,
   named: ['seed', 'fps', 'bogus', 'window-id']},
];

test('each parameter is taken or named in a notice, its setting at the default', async () => {
  for (const c of cases) {
    const page = await openPage(browser, c.query + '&test-ticks=0');
    assert.equal(await probe(page, 'total_alive'), c.alive, c.query);
    const shown = await notices(page);
    assert.deepEqual(shown.map((line) => line.split(':')[0]), c.named, c.query);
    if (c.skins) {
      const skins = await page.evaluate(() => Module._zorbek_skin_count());
      assert.equal(skins, c.skins, c.query);
    }
    // Never a blank page: the arena is drawn.
    const shot = await canvasRgb(page);
    assert.ok(shot.rgb.some((channel) => channel !== 0), c.query);
    await page.close();
  }
});

test('a parameter wins over the stored setting for the visit', async () => {
  const store = () => window.localStorage.setItem('StartPlayers', '40');
  const stored = await openPage(browser, 'test-ticks=0', {beforeLoad: store});
  assert.equal(await probe(stored, 'total_alive'), 40);
  await stored.goto(stored.url().replace('test-ticks=0', 'test-ticks=0&start-players=15'));
  await stored.waitForFunction(() => window.Module && Module._zorbek_frames_shown &&
                                     Module._zorbek_frames_shown() > 0);
  assert.equal(await probe(stored, 'total_alive'), 15);
  await stored.close();
});

test('fps shows the frame rate in a corner', async () => {
  const page = await openPage(browser, 'fps=1');
  await page.waitForFunction(() => !document.getElementById('fps').hidden, {timeout: 10000});
  assert.match(await page.$eval('#fps', (corner) => corner.textContent), /^FPS: \d+\.\d$/);
  await page.close();
});
