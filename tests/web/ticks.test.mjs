// 50 ticks a second from the elapsed time, whatever the display's refresh
// rate; at most a few ticks caught up after a stall; none while the tab is
// hidden, and no burst when it shows again. The page's animation frames are
// driven here with chosen times, so the counts do not hang on the machine's
// speed; a real hidden tab is checked too.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {launchBrowser, openPage, pause, probe} from './driver.mjs';

let browser;
before(async () => (browser = await launchBrowser()));
after(async () => browser && (await browser.close()));

// Keeps the page's animation-frame callbacks for `frames` to run at chosen
// times, and lets the test hide and show the document.
function driveFrames() {
  let waiting = [];
  let hidden = false;
  window.requestAnimationFrame = (callback) => (waiting.push(callback), waiting.length);
  window.frames = (times) => {
    for (const time of times) {
      const due = waiting;
      waiting = [];
      for (const callback of due) callback(time);
    }
  };
  Object.defineProperty(document, 'hidden', {get: () => hidden});
  Object.defineProperty(document, 'visibilityState', {get: () => (hidden ? 'hidden' : 'visible')});
  window.hideDocument = (hide) => {
    hidden = hide;
    document.dispatchEvent(new Event('visibilitychange'));
  };
}

// Frame times at `rate` a second from `start` for `seconds`.
function frameTimes(start, rate, seconds) {
  const times = [];
  for (let i = 1; i <= Math.round(rate * seconds); ++i) times.push(start + (i * 1000) / rate);
  return times;
}

async function drivenPage() {
  const page = await openPage(browser, 'seed=1', {beforeLoad: driveFrames, waitForArena: false});
  // Polled by time: the page's animation frames are the test's now.
  await page.waitForFunction(() => window.Module && Module._zorbek_sim_time, {polling: 10});
  // The first frame that comes after the canvas's size starts the arena.
  await page.waitForFunction(() => (frames([1000]), Module._zorbek_frames_shown() > 0),
                             {polling: 10});
  return page;
}

async function ticksOver(page, times) {
  return page.evaluate((t) => {
    const before = Module._zorbek_sim_time();
    frames(t);
    return Module._zorbek_sim_time() - before;
  }, times);
}

test('50 ticks a second at any refresh rate', async () => {
  for (const rate of [30, 50, 60, 75, 120, 144, 240]) {
    const page = await drivenPage();
    const ticks = await ticksOver(page, frameTimes(1000, rate, 2));
    assert.ok(ticks >= 99 && ticks <= 101, `${rate} Hz: ${ticks} ticks in 2 s`);
    await page.close();
  }
});

test('after a stall at most a few ticks are caught up, then 50 a second again', async () => {
  const page = await drivenPage();
  await ticksOver(page, frameTimes(1000, 60, 1));
  const caughtUp = await ticksOver(page, [2000 + 3000]);  // 3 s without a frame
  assert.ok(caughtUp >= 1 && caughtUp <= 4, `${caughtUp} ticks after the stall`);
  const ticks = await ticksOver(page, frameTimes(5000, 60, 1));
  assert.ok(ticks >= 49 && ticks <= 51, `${ticks} ticks in the second after`);
  await page.close();
});

test('a hidden document ticks not at all and shows again without a burst', async () => {
  const page = await drivenPage();
  await ticksOver(page, frameTimes(1000, 60, 1));
  await page.evaluate(() => hideDocument(true));
  // A browser may still give frames to a hidden page now and then.
  assert.equal(await ticksOver(page, frameTimes(2000, 1, 10)), 0);
  await page.evaluate(() => hideDocument(false));
  assert.ok(await ticksOver(page, [12000 + 16]) <= 1, 'a burst on showing');
  const ticks = await ticksOver(page, frameTimes(12016, 60, 1));
  assert.ok(ticks >= 49 && ticks <= 51, `${ticks} ticks in the second after`);
  await page.close();
});

test('a real tab behind another stops ticking and ticks again in front', async () => {
  const page = await openPage(browser, '');
  await page.waitForFunction(() => Module._zorbek_sim_time() > 5);
  const other = await page.browserContext().newPage();
  await other.bringToFront();
  // Polled by time: a hidden page has no animation frames to poll on.
  await page.waitForFunction(() => document.visibilityState === 'hidden', {polling: 50});
  const hiddenAt = await probe(page, 'sim_time');
  await pause(500);
  assert.equal(await probe(page, 'sim_time'), hiddenAt);
  await page.bringToFront();
  await page.waitForFunction((at) => Module._zorbek_sim_time() > at, {}, hiddenAt);
  await other.close();
  await page.close();
});
