// The settings panel mirrors the Windows dialog: it opens with the settings
// in force, OK stores all eight keys in the local storage as the saver's
// file holds them (unsigned decimal, unvalidated) and restarts the arena with
// them, Cancel and Esc store nothing, Default shows the defaults for the
// window's size without storing them. What is stored is read by the saver
// file's rules.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {gameSiteAddress, launchBrowser, openPage, probe, settingKeys} from './driver.mjs';

let browser;
before(async () => (browser = await launchBrowser()));
after(async () => browser && (await browser.close()));

// At 800 x 600, as on an 800 x 600 screen.
const Defaults = {start: '90', skin: '170', all: '180', restart: true, skins: [0, 3, 6],
                  player: 50, bomb: 25, wall: 50};

async function panel(page) {
  return page.evaluate(() => {
    const value = (id) => document.getElementById(id).value;
    const skins = [];
    for (let skin = 0; skin < 9; ++skin)
      if (document.getElementById('check-skin-' + skin).checked) skins.push(skin);
    return {
      start: value('field-start'), skin: value('field-skin'), all: value('field-all'),
      restart: document.getElementById('check-restart').checked, skins,
      player: Number(value('slider-player')), bomb: Number(value('slider-bomb')),
      wall: Number(value('slider-wall')),
    };
  });
}

async function stored(page) {
  return page.evaluate((keys) => keys.map((key) => localStorage.getItem(key)), settingKeys);
}

async function openSettings(page) {
  await page.click('#open-settings');
  await page.waitForFunction(() => document.getElementById('settings').open);
}

async function setField(page, id, text) {
  await page.$eval(id, (field, value) => (field.value = value), text);
}

test('the panel shows the settings, the skins\' icons, the link and the version', async () => {
  const page = await openPage(browser, 'test-ticks=0');
  await openSettings(page);
  assert.deepEqual(await panel(page), Defaults);
  const extras = await page.evaluate(() => ({
    title: document.getElementById('settings-title').textContent,
    version: document.getElementById('version').textContent,
    link: document.getElementById('game-site-link').href,
    labels: [...document.querySelectorAll('#skin-list label')].map((l) => l.textContent.trim()),
    // Each icon is drawn: white around the skin's sprite, and the sprite.
    icons: [...document.querySelectorAll('#skin-list canvas')].map((canvas) => {
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const colours = new Set();
      for (let i = 0; i < data.length; i += 4) colours.add(data[i] << 16 | data[i + 1] << 8 | data[i + 2]);
      return {size: canvas.width, white: colours.has(0xffffff), colours: colours.size};
    }),
  }));
  assert.equal(extras.title, 'ZorbekScreensaver');
  assert.equal(extras.version, '0.2b');
  assert.equal(extras.link, gameSiteAddress);
  assert.deepEqual(extras.labels, [1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => 'Skin ' + n));
  for (const icon of extras.icons) {
    assert.equal(icon.size, 23);
    assert.ok(icon.white && icon.colours > 3, JSON.stringify(icon));
  }
  await page.close();
});

test('OK stores the eight keys as shown and restarts the arena with them', async () => {
  const page = await openPage(browser, 'test-ticks=0');
  await openSettings(page);
  await setField(page, '#field-start', '33');
  await page.click('#check-skin-0');
  await page.click('#check-skin-1');
  await page.$eval('#slider-bomb', (slider) => (slider.value = '0'));
  await page.click('#settings-ok');
  await page.waitForFunction(() => !document.getElementById('settings').open);
  assert.deepEqual(await stored(page), ['33', '170', '180', '1', '74', '50', '0', '50']);
  assert.equal(await probe(page, 'total_alive'), 33);
  // The next visit reads them back.
  await page.reload();
  await page.waitForFunction(() => window.Module && Module._zorbek_frames_shown &&
                                   Module._zorbek_frames_shown() > 0);
  assert.equal(await probe(page, 'total_alive'), 33);
  await openSettings(page);
  assert.deepEqual(await panel(page),
                   {...Defaults, start: '33', skins: [1, 3, 6], bomb: 0});
  await page.close();
});

test('OK stores what the fields hold, unvalidated; the next start replaces it', async () => {
  const page = await openPage(browser, 'test-ticks=0');
  await openSettings(page);
  await setField(page, '#field-start', '');
  await setField(page, '#field-all', '20000');
  for (const skin of [3, 6]) await page.click('#check-skin-' + skin);  // skin 0 alone
  await page.click('#settings-ok');
  await page.waitForFunction(() => !document.getElementById('settings').open);
  assert.deepEqual(await stored(page), ['0', '170', '20000', '1', '1', '50', '25', '50']);
  // Read by the rules: the defaults instead.
  assert.equal(await probe(page, 'total_alive'), 90);
  assert.equal(await page.evaluate(() => Module._zorbek_skin_count()), 3);
  await page.close();
});

test('Cancel and Esc store nothing, even after Default', async () => {
  for (const close of ['#settings-cancel', 'Escape']) {
    const page = await openPage(browser, 'test-ticks=0');
    await openSettings(page);
    await setField(page, '#field-start', '12');
    await page.click('#settings-default');
    if (close === 'Escape') await page.keyboard.press('Escape');
    else await page.click(close);
    await page.waitForFunction(() => !document.getElementById('settings').open);
    assert.deepEqual(await stored(page), Array(8).fill(null), close);
    assert.equal(await probe(page, 'total_alive'), 90, close);
    await page.close();
  }
});

test('Default shows the defaults for the window, stored only by OK', async () => {
  const storeOthers = () => {
    const values = ['20', '30', '40', '0', '146', '5', '6', '7'];
    ['StartPlayers', 'SkinPlayers', 'MaxPlayers', 'DoRestart', 'SkinSelect', 'PlayerSpawn',
     'BombSpawn', 'WallSpawn'].forEach((key, i) => localStorage.setItem(key, values[i]));
  };
  const page = await openPage(browser, 'test-ticks=0', {beforeLoad: storeOthers});
  await page.evaluate(() => localStorage.clear());  // as if stored before this visit alone
  await openSettings(page);
  assert.deepEqual(await panel(page), {start: '20', skin: '30', all: '40', restart: false,
                                       skins: [1, 4, 7], player: 5, bomb: 6, wall: 7});
  await page.click('#settings-default');
  assert.deepEqual(await panel(page), Defaults);
  assert.deepEqual(await stored(page), Array(8).fill(null));
  await page.click('#settings-ok');
  await page.waitForFunction(() => !document.getElementById('settings').open);
  assert.deepEqual(await stored(page), ['90', '170', '180', '1', '73', '50', '25', '50']);
  await page.close();
});

test('stored values are read as the saver\'s file is', async () => {
  const cases = [
    {stored: {StartPlayers: '25'}, alive: 25},
    {stored: {StartPlayers: '  25  '}, alive: 25},
    {stored: {StartPlayers: '0'}, alive: 90},
    {stored: {StartPlayers: '3000000000'}, alive: 90},
    {stored: {StartPlayers: '12abc'}, alive: 12},
    {stored: {StartPlayers: 'abc'}, alive: 90},
    {stored: {SkinSelect: '4', StartPlayers: '10'}, alive: 10, skins: 3},
    {stored: {SkinSelect: '511'}, alive: 90, skins: 9},
  ];
  for (const c of cases) {
    const page = await openPage(browser, 'test-ticks=0', {
      beforeLoad: (values) => {
        for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
      },
      beforeLoadArgument: c.stored,
    });
    const label = JSON.stringify(c.stored);
    assert.equal(await probe(page, 'total_alive'), c.alive, label);
    if (c.skins) assert.equal(await page.evaluate(() => Module._zorbek_skin_count()), c.skins, label);
    await page.close();
  }
});
