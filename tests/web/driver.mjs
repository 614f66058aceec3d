// What the page's tests share: Debian's chromium started headless by
// puppeteer-core, the page opened with a query at a window size and device
// pixel ratio, the page's probes and its canvas's pixels.
import {spawn} from 'node:child_process';
import {once} from 'node:events';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const pageDir = process.env.ZORBEK_PAGE_DIR;
export const gameSiteAddress = process.env.ZORBEK_GAME_SITE_ADDRESS;
export const projectPageAddress = process.env.ZORBEK_PROJECT_PAGE_ADDRESS;
export const settingKeys = ['StartPlayers', 'SkinPlayers', 'MaxPlayers', 'DoRestart',
                            'SkinSelect', 'PlayerSpawn', 'BombSpawn', 'WallSpawn'];

// Root (CI) cannot use chromium's sandbox.
const sandbox = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];

export async function launchBrowser() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [...sandbox, '--disable-gpu', '--disable-background-networking', '--no-first-run',
           '--disable-extensions', '--disable-default-apps', '--mute-audio'],
  });
}

export function fileAddress(query = '') {
  return 'file://' + path.join(pageDir, 'index.html') + (query ? '?' + query : '');
}

// Opens the page in a browser context of its own, with storage of its own,
// and waits until its arena runs; closing the page closes the context.
// `beforeLoad` runs in the page before any of its scripts, at every load.
export async function openPage(browser, query = '', options = {}) {
  const {width = 800, height = 600, ratio = 1, beforeLoad = null, address = null} = options;
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const closePage = page.close.bind(page);
  page.close = async () => {
    await closePage();
    await context.close();
  };
  await page.setViewport({width, height, deviceScaleFactor: ratio});
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad, options.beforeLoadArgument);
  await page.goto(address || fileAddress(query));
  await page.bringToFront();
  if (options.waitForArena !== false) await waitForArena(page);
  return page;
}

export async function waitForArena(page) {
  await page.waitForFunction(
      () => window.Module && Module._zorbek_arena_width && Module._zorbek_arena_width() > 0 &&
            Module._zorbek_frames_shown() > 0,
      {timeout: 20000});
}

// One of the page's probes: sim_time, arena_width, arena_height, scale,
// total_alive, in_saver_mode, frames_shown.
export async function probe(page, name) {
  return page.evaluate((n) => Module['_zorbek_' + n](), name);
}

// The canvas's pixels as R, G, B bytes.
export async function canvasRgb(page) {
  const shot = await page.evaluate(() => {
    const canvas = document.getElementById('arena');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    const chunk = 0x8000;
    for (let i = 0; i < data.length; i += chunk)
      text += String.fromCharCode.apply(null, data.subarray(i, i + chunk));
    return {width: canvas.width, height: canvas.height, rgba: btoa(text)};
  });
  const rgba = Buffer.from(shot.rgba, 'base64');
  const rgb = Buffer.alloc(shot.width * shot.height * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return {width: shot.width, height: shot.height, rgb};
}

export function writePpm(file, image) {
  fs.writeFileSync(file, Buffer.concat(
      [Buffer.from(`P6\n${image.width} ${image.height}\n255\n`), image.rgb]));
}

export function temporaryDirectory() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'zorbek-web-'));
}

// Runs a program to its end; its status, output and errors.
export async function run(program, args) {
  const child = spawn(program, args);
  let output = '';
  child.stdout.on('data', (d) => (output += d));
  child.stderr.on('data', (d) => (output += d));
  const [status] = await once(child, 'close');
  return {status, output};
}

export const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Checks `shot`, the canvas after a run that repeats, against the frame
// zorbek-frame composes for the run of `options` (the Linux program's
// options, as an array) at the shot's size: identical outside the panel's
// text, the texts in their lines' boxes and colours (zorbek-frame-check).
// The checker's complaint, or null when the two agree.
export async function frameDifference(shot, options) {
  const dir = temporaryDirectory();
  const [shotFile, frameFile, textFile] = ['shot.ppm', 'frame.ppm', 'text.txt'].map((f) => path.join(dir, f));
  writePpm(shotFile, shot);
  const composed = await run(process.env.ZORBEK_FRAME, [process.env.ZORBEK_ART,
                             `${shot.width}x${shot.height}`, frameFile, textFile, ...options]);
  if (composed.status !== 0) return 'zorbek-frame: ' + composed.output;
  const checked = await run(process.env.ZORBEK_FRAME_CHECK, [shotFile, frameFile, textFile]);
  fs.rmSync(dir, {recursive: true, force: true});
  return checked.status === 0 ? null : checked.output;
}
