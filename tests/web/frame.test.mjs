// After a run that repeats (a seed and a number of ticks), the canvas holds
// the frame zorbek-frame composes for the same run, pixel for pixel outside
// the panel's text, and the panel's texts in their lines' boxes and colours
// (zorbek-frame-check), at device pixel ratios 1, 1.25 and 2.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {canvasRgb, frameDifference, launchBrowser, openPage, probe} from './driver.mjs';

const cases = [
  {name: 'ratio 1', width: 800, height: 600, ratio: 1, scale: 1, seed: 7, ticks: 400},
  // 1.25 x 96 DPI draws at scale 1, as on Windows.
  {name: 'ratio 1.25', width: 640, height: 480, ratio: 1.25, scale: 1, seed: 11, ticks: 250},
  {name: 'ratio 2', width: 500, height: 375, ratio: 2, scale: 2, seed: 3, ticks: 300},
  {name: 'crowded', width: 640, height: 400, ratio: 1, scale: 1, seed: 5, ticks: 200,
   extra: ['start-players', '2000', 'max-players', '3000', 'skin-players', '3000']},
];

let browser;
before(async () => (browser = await launchBrowser()));
after(async () => browser && (await browser.close()));

for (const c of cases) {
  test(`the canvas equals zorbek-frame's frame: ${c.name}`, async () => {
    const extra = c.extra || [];
    const query = new URLSearchParams([['seed', c.seed], ['test-ticks', c.ticks]]);
    for (let i = 0; i < extra.length; i += 2) query.append(extra[i], extra[i + 1]);
    const page = await openPage(browser, query.toString(),
                                {width: c.width, height: c.height, ratio: c.ratio});
    assert.equal(await probe(page, 'scale'), c.scale);
    assert.equal(await probe(page, 'sim_time'), c.ticks);
    const shot = await canvasRgb(page);
    assert.equal(shot.width, Math.round(c.width * c.ratio));
    assert.equal(shot.height, Math.round(c.height * c.ratio));
    await page.close();
    const options = ['-seed', String(c.seed), '-test-ticks', String(c.ticks),
                     '-scale', String(c.scale)];
    for (let i = 0; i < extra.length; i += 2) options.push('-' + extra[i], extra[i + 1]);
    assert.equal(await frameDifference(shot, options), null);
  });
}
