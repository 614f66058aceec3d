// The page as a whole: it runs opened from the file system and served; a new
// window size restarts the arena for that size; only the frame's changed
// rectangles are put to the canvas; a browser without WebAssembly gets a
// message instead of a blank page.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {after, before, test} from 'node:test';

import {canvasRgb, fileAddress, frameDifference, launchBrowser, openPage, pageDir, pause, probe} from './driver.mjs';

let browser;
before(async () => (browser = await launchBrowser()));
after(async () => browser && (await browser.close()));

// A server of the page's folder on the loopback address, on a free port.
async function servePage() {
  const server = spawn('python3', ['-m', 'http.server', '0', '--bind', '127.0.0.1',
                                   '--directory', pageDir]);
  const port = await new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (d) => {
      said += d;
      const found = said.match(/port (\d+)/);
      if (found) resolve(Number(found[1]));
    });
    server.on('exit', () => reject(new Error('the server ended: ' + said)));
  });
  return {server, address: `http://127.0.0.1:${port}/index.html`};
}

test('the page runs from the file system and served', async () => {
  const {server, address} = await servePage();
  try {
    for (const opened of [fileAddress(), address]) {
      const page = await openPage(browser, '', {address: opened});
      await page.waitForFunction(() => Module._zorbek_sim_time() > 10);
      assert.equal(await probe(page, 'arena_width'), 800, opened);
      await page.close();
    }
  } finally {
    server.kill();
  }
});

test('a new window size restarts the arena, as the same run at that size', async () => {
  const page = await openPage(browser, 'seed=9&test-ticks=200');
  assert.deepEqual([await probe(page, 'arena_width'), await probe(page, 'arena_height')],
                   [800, 600]);
  for (const size of [{width: 640, height: 480}, {width: 1000, height: 300}]) {
    await page.setViewport({...size, deviceScaleFactor: 1});
    await page.waitForFunction((w) => Module._zorbek_arena_width() === w, {}, size.width);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    assert.equal(await probe(page, 'arena_height'), size.height);
    const shot = await canvasRgb(page);
    assert.equal(await frameDifference(shot, ['-seed', '9', '-test-ticks', '200']), null,
                 `${size.width}x${size.height}`);
  }
  await page.close();
});

// Notes the area of every put to the canvas, frame by frame.
function recordPuts() {
  window.putAreas = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, left, top, w, h) {
    if (this.canvas.id === 'arena') window.putAreas.push(w === undefined ? image.width * image.height : w * h);
    return put.apply(this, arguments);
  };
}

test('after the first frame only the changed rectangles are put', async () => {
  const page = await openPage(browser, '', {beforeLoad: recordPuts});
  await page.waitForFunction(() => Module._zorbek_frames_shown() > 50, {timeout: 20000});
  const {areas, frames} = await page.evaluate(() => ({
    areas: window.putAreas,
    frames: Module._zorbek_frames_shown(),
  }));
  const whole = 800 * 600;
  assert.equal(areas[0], whole, 'the first frame whole');
  const later = areas.slice(1).reduce((sum, area) => sum + area, 0) / (frames - 1);
  // At the defaults a frame changes a few percent of the arena.
  assert.ok(later < whole / 5, `${Math.round(later)} pixels a frame put`);
  await page.close();
});

test('without WebAssembly the page says so', async () => {
  const page = await openPage(browser, '', {
    beforeLoad: () => delete window.WebAssembly,
    waitForArena: false,
  });
  await page.waitForFunction(() => !document.getElementById('no-wasm').hidden);
  assert.match(await page.$eval('#no-wasm', (message) => message.textContent), /WebAssembly/);
  await pause(300);
  assert.equal(await page.evaluate(() => typeof Module._zorbek_sim_time), 'undefined');
  await page.close();
});
