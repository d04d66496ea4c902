// The rest of the site: the index, the programs' size, triangle.html
// against replay, and evolve.html against the native evolve.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const { waitFor, key, press, pressAndWait, openProgram, canvasRgb, downloads } = require('./page_driver.js');
const { readPng } = require('./png_pixels.js');
const { replayPicture, samePicture } = require('./pictures.js');

// The index leads to the three pages, each with its picture.
async function indexLeadsToPrograms(run) {
  const page = await run.browser.newPage();
  await page.goto(run.site);
  const links = await page.$$eval('.programs a', (anchors) => anchors.map((a) => ({
    href: a.getAttribute('href'),
    picture: a.querySelector('img') !== null && a.querySelector('img').naturalWidth > 0,
  })));
  const hrefs = links.map((l) => l.href).join(', ');
  if (hrefs !== 'designer.html, triangle.html, evolve.html') throw new Error(`the index leads to ${hrefs}`);
  const missing = links.filter((l) => !l.picture).map((l) => l.href);
  if (missing.length > 0) throw new Error(`no picture shows for ${missing.join(', ')}`);
  await page.close();
}

// As a server compresses them, each program's script and WebAssembly are
// small enough to open at once.
function programsAreSmall(run) {
  for (const program of ['designer', 'triangle', 'evolve']) {
    const size = ['js', 'wasm'].reduce((sum, type) => {
      const data = fs.readFileSync(path.join(run.folder, `${program}.${type}`));
      return sum + zlib.gzipSync(data, { level: 9 }).length;
    }, 0);
    if (size >= 1000 * 1000) throw new Error(`${program}.js and .wasm take ${size} bytes after gzip`);
  }
}

// Save picture: the file the browser downloads.
async function savedPicture(run, page) {
  const { folder, names } = await downloads(run, page, () => page.click('#save-picture'), '.png');
  return { name: names[0], png: readPng(fs.readFileSync(path.join(folder, names[0]))) };
}

async function triangleMatchesReplay(run) {
  const page = await run.browser.newPage();
  await openProgram(page, run.site + 'triangle.html');
  samePicture(await canvasRgb(page), replayPicture(run, 'triangle', ''), 'the drawing');
  await pressAndWait(page, key('Space'));
  const painting = replayPicture(run, 'triangle', ' ');
  samePicture(await canvasRgb(page), painting, 'the painting');
  const saved = await savedPicture(run, page);
  if (!/^triangle-\d{8}-\d{6}\.png$/.test(saved.name)) throw new Error(`the picture is named ${saved.name}`);
  samePicture(saved.png.rgb, painting, 'the saved picture');
  await press(page, key('Space'));
  await page.waitForFunction(() => window.arboria.state === 'ended', waitFor);
  const status = await page.evaluate(() => window.arboria.exitStatus);
  if (status !== 0) throw new Error(`the triangle ended with status ${status}`);
  await page.close();
}

// A short session with settings, generations, a dump and warnings on standard error.
const evolveLines = ['LEN', 'GO 3', 'FIT', 'MU = 0', 'NOSUCH', 'POP = 20', 'GO', 'DUMP 4', 'QUIT'];

async function evolveMatchesDesktop(run) {
  const desktop = spawnSync(run.evolve, ['--seed', '7'], { input: evolveLines.join('\n') + '\n' });
  const page = await run.browser.newPage();
  await page.goto(run.site + 'evolve.html?seed=7');
  for (const [i, line] of evolveLines.entries()) {
    await page.waitForFunction((reads) => window.arboria.reads === reads && window.arboria.state === 'waiting',
                               waitFor, i + 1);
    await page.type('#line', line);
    await page.keyboard.press('Enter');
  }
  await page.waitForFunction(() => window.arboria.state === 'ended', waitFor);
  const got = await page.evaluate(() => ({
    stdout: window.arboria.stdout, stderr: window.arboria.stderr, status: window.arboria.exitStatus,
  }));
  for (const stream of ['stdout', 'stderr']) {
    const mine = Buffer.from(got[stream], 'base64').toString('latin1');
    const theirs = desktop[stream].toString('latin1');
    if (mine !== theirs) throw new Error(`${stream} differs:\n--- desktop\n${theirs}\n--- page\n${mine}`);
  }
  if (got.status !== desktop.status) throw new Error(`status ${got.status}, not ${desktop.status}`);
  await page.close();
}

module.exports = [
  ['index.html leads to the three programs, with their pictures', indexLeadsToPrograms],
  ["each program's .js and .wasm are under 1 MB after gzip", programsAreSmall],
  ["triangle.html's two pictures, and the one it saves, are replay's", triangleMatchesReplay],
  ['evolve.html?seed=7 prints what evolve --seed 7 prints', evolveMatchesDesktop],
];
