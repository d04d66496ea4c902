// evolve.html against evolve: a long GO that shows as it runs and that
// Stop or Ctrl+C ends as the end of input would, lines pasted together,
// and a click on the output that leaves the keys with the input.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const { waitFor, downloads } = require('./page_driver.js');

const seed = '7';

// evolve --seed 7 given these lines, its standard output and status.
function desktopEvolve(run, lines) {
  const result = spawnSync(run.evolve, ['--seed', seed], { input: lines.map((l) => l + '\n').join('') });
  return { stdout: result.stdout.toString('latin1'), status: result.status };
}

async function openEvolve(run) {
  const page = await run.browser.newPage();
  await page.goto(run.site + `evolve.html?seed=${seed}`);
  await page.waitForFunction(() => window.arboria.state === 'waiting', waitFor);
  return page;
}

const pageOutput = async (page) => Buffer.from(await page.evaluate(() => window.arboria.stdout), 'base64')
  .toString('latin1');

// The generations a run shows it has begun.
const generationsBegun = (text) => (text.match(/^Generation /gm) || []).length;

async function sameAsDesktop(run, page, lines, what) {
  await page.waitForFunction(() => window.arboria.state === 'ended', waitFor);
  const desktop = desktopEvolve(run, lines);
  const mine = await pageOutput(page);
  if (mine !== desktop.stdout) {
    throw new Error(`${what}: the page's output differs from evolve's for ${lines.join(' | ')}:\n` +
                    `--- desktop\n${desktop.stdout.slice(-300)}\n--- page\n${mine.slice(-300)}`);
  }
  const status = await page.evaluate(() => window.arboria.exitStatus);
  if (status !== desktop.status) throw new Error(`${what}: status ${status}, not ${desktop.status}`);
}

// A GO far longer than a test: its lines show while it runs, the page
// answers, and the stop ends it after the generation begun, as evolve given
// GO with that many generations and then the end of input.
async function longGoStops(run) {
  for (const [what, stop] of [
    ['Stop', (page) => page.click('#stop')],
    ['Ctrl+C', async (page) => {
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyC');
      await page.keyboard.up('Control');
    }],
  ]) {
    const page = await openEvolve(run);
    await page.type('#line', 'POP = 3000');  // slower generations
    await page.keyboard.press('Enter');
    await page.type('#line', 'GO 60000');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.arboria.state === 'working' && window.arboria.shows > 2 &&
                                     /Generation 100\n/.test(atob(window.arboria.stdout)), waitFor);
    await stop(page);
    await page.waitForFunction(() => window.arboria.state === 'ended', waitFor);
    const generations = generationsBegun(await pageOutput(page));
    if (generations >= 60000) throw new Error(`${what} did not end the GO`);
    const shown = await page.$eval('#output', (element) => element.textContent);
    if (!shown.includes(`Generation ${generations - 1}\n`)) throw new Error(`${what}: the last lines do not show`);
    await sameAsDesktop(run, page, ['POP = 3000', `GO ${generations}`], what);
    await page.close();
  }
}

// Two lines pasted at once run as two lines, and a third, cut, waits in the input.
async function pastedLinesRunOneByOne(run) {
  const page = await openEvolve(run);
  await page.focus('#line');
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', 'GO 1\nDUMP 1\nLE');
    document.getElementById('line').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true,
                                                                               cancelable: true }));
  });
  await page.waitForFunction(() => window.arboria.reads === 3 && window.arboria.state === 'waiting', waitFor);
  const left = await page.$eval('#line', (element) => element.value);
  if (left !== 'LE') throw new Error(`the input holds "${left}" after the paste, not "LE"`);
  await page.type('#line', 'N');
  await page.keyboard.press('Enter');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyD');
  await page.keyboard.up('Control');
  await sameAsDesktop(run, page, ['GO 1', 'DUMP 1', 'LEN'], 'pasted lines');
  await page.close();
}

// A click on the output, then keys: they are typed into the input.
async function clickOnOutputKeepsInput(run) {
  const page = await openEvolve(run);
  await page.click('#output');
  await page.keyboard.type('QUIT');
  await page.keyboard.press('Enter');
  await sameAsDesktop(run, page, ['QUIT'], 'after a click on the output');
  await page.close();
}

// The plot takes each generation's row as the next begins: while a GO
// runs it holds all but the latest; and the statistics the page keeps are
// what evolve --stats writes for the same lines.
async function plotAndStatistics(run) {
  const page = await openEvolve(run);
  const lines = ['POP = 3000', 'GO 60000'];
  for (const line of lines) {
    await page.type('#line', line);
    await page.keyboard.press('Enter');
  }
  await page.waitForFunction(() => window.arboria.state === 'working' && window.arboria.plotted > 20, waitFor);
  const { plotted, begun } = await page.evaluate(() => ({
    plotted: window.arboria.plotted, begun: (atob(window.arboria.stdout).match(/^Generation /gm) || []).length,
  }));
  if (plotted < begun - 40) throw new Error(`the plot holds ${plotted} generations of ${begun} begun`);
  await page.click('#stop');
  await page.waitForFunction(() => window.arboria.state === 'ended', waitFor);
  const generations = generationsBegun(await pageOutput(page));
  const file = path.join(run.scratch, 'statistics.csv');
  spawnSync(run.evolve, ['--seed', seed, '--stats', file], { input: `POP = 3000\nGO ${generations}\n` });
  const mine = Buffer.from(await page.evaluate(() => window.arboria.statistics), 'base64').toString('latin1');
  const theirs = fs.readFileSync(file, 'latin1');
  if (mine !== theirs) throw new Error(`the statistics differ:\n--- evolve\n${theirs.slice(0, 200)}\n--- page\n${mine.slice(0, 200)}`);
  const final = await page.evaluate(() => window.arboria.plotted);
  if (final !== generations) throw new Error(`the plot holds ${final} generations of ${generations}`);
  // Download statistics: the same file.
  const { folder, names: saved } = await downloads(run, page, () => page.click('#download-statistics'), '.csv');
  if (saved.length !== 1 || fs.readFileSync(path.join(folder, saved[0]), 'latin1') !== theirs) {
    throw new Error(`Download statistics gave ${saved.join(', ') || 'nothing'}, not evolve's file`);
  }
  await page.close();
}

module.exports = [
  ['the fitness plot on evolve.html grows each generation; its statistics are --stats\'s', plotAndStatistics],
  ['a long GO on evolve.html shows as it runs, and Stop or Ctrl+C ends it', longGoStops],
  ['lines pasted into evolve.html run one by one', pastedLinesRunOneByOne],
  ["a click on evolve.html's output leaves the keys with its input", clickOnOutputKeepsInput],
];
