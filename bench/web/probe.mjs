// The page's side of bench/web/cpu.sh: reads the page in a running chromium
// through its DevTools port, so the page runs exactly as a visitor's does.
//
//   node probe.mjs PORT ready    waits for the arena to run; prints the
//                                window's and the canvas's size in pixels
//   node probe.mjs PORT start    starts a count of the living figures in the
//                                page; prints the frames shown and the time
//   node probe.mjs PORT end      prints the frames shown, the time (ms) and
//                                the average living since `start`
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

// puppeteer-core is installed for the page's tests.
const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../tests/web/package.json'));
const puppeteer = require('puppeteer-core');

const [port, command] = process.argv.slice(2);
if (!port || !['ready', 'start', 'end'].includes(command)) {
  console.error('usage: node probe.mjs PORT ready|start|end');
  process.exit(2);
}

// defaultViewport null: an emulated viewport would resize the page.
const browser = await puppeteer.connect({browserURL: `http://127.0.0.1:${port}`, defaultViewport: null});
try {
  const pages = (await browser.pages()).filter((page) => page.url().startsWith('http'));
  if (pages.length !== 1) throw new Error(`expected one page, found ${pages.length}`);
  const page = pages[0];
  if (command === 'ready') {
    await page.waitForFunction(
        () => window.Module && Module._zorbek_frames_shown && Module._zorbek_frames_shown() > 0,
        {timeout: 30000});
    const size = await page.evaluate(() => {
      const canvas = document.getElementById('arena');
      return [innerWidth, innerHeight, devicePixelRatio, canvas.width, canvas.height];
    });
    console.log(size.join(' '));
  } else if (command === 'start') {
    // Sampled inside the page, so that reading costs no DevTools traffic
    // while measured.
    const reading = await page.evaluate(() => {
      const count = window.zorbekBenchCount = {sum: 0, samples: 0};
      clearInterval(window.zorbekBenchTimer);
      window.zorbekBenchTimer = setInterval(() => {
        count.sum += Module._zorbek_total_alive();
        count.samples += 1;
      }, 250);
      return [Module._zorbek_frames_shown(), performance.now()];
    });
    console.log(reading.join(' '));
  } else {
    const reading = await page.evaluate(() => {
      clearInterval(window.zorbekBenchTimer);
      const count = window.zorbekBenchCount;
      const alive = Module._zorbek_total_alive();
      return [Module._zorbek_frames_shown(), performance.now(),
              count.samples ? count.sum / count.samples : alive];
    });
    console.log(reading.join(' '));
  }
} finally {
  await browser.disconnect();
}
