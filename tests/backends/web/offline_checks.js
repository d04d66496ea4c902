// The site offline and installable: after one visit its three pages open
// with the server stopped, the service worker keeps every file of the site,
// and the browser finds the site installable as an app.
'use strict';
const fs = require('fs');
const path = require('path');

const { waitFor } = require('./page_driver.js');
const { serveSite } = require('./static_site.js');

// The files the service worker keeps are the site's files.
function keepsEveryFile(run) {
  const worker = fs.readFileSync(path.join(run.folder, 'service_worker.js'), 'utf8');
  const kept = new Set(JSON.parse(worker.match(/const siteFiles = (\[[^\]]*\])/)[1].replace(/'/g, '"')
    .replace(/,\s*\]/, ']')));
  const files = [];
  const look = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const name = path.join(folder, entry.name);
      if (entry.isDirectory()) look(name);
      else files.push(path.relative(run.folder, name));
    }
  };
  look(run.folder);
  const missing = files.filter((f) => f !== 'service_worker.js' && !kept.has(f));
  if (missing.length > 0) throw new Error(`the service worker does not keep ${missing.join(', ')}`);
  const extra = [...kept].filter((f) => f !== './' && !files.includes(f));
  if (extra.length > 0) throw new Error(`the service worker keeps ${extra.join(', ')}, which the site lacks`);
}

async function opensOffline(run) {
  keepsEveryFile(run);
  // A server of its own, so that no other check's pages have the worker.
  const server = await serveSite(run.folder);
  const page = await run.browser.newPage();
  try {
    await page.goto(server.url);
    await page.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.ready;
      return registration.active !== null && (await caches.keys()).length > 0 &&
             (await (await caches.open((await caches.keys())[0])).keys()).length >= 20;
    }, waitFor);
    const client = await page.createCDPSession();
    const { errors } = await client.send('Page.getAppManifest');
    if (errors.length > 0) throw new Error(`the manifest has errors: ${JSON.stringify(errors)}`);
    const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length > 0) {
      throw new Error(`the site is not installable: ${JSON.stringify(installabilityErrors)}`);
    }
    await server.close();
    for (const address of ['index.html', 'designer.html', 'triangle.html', 'evolve.html?seed=3']) {
      await page.goto(server.url + address);
      if (address === 'index.html') {
        const pictures = await page.$$eval('.programs img', (images) => images.every((i) => i.naturalWidth > 0));
        if (!pictures) throw new Error('offline the index shows no pictures');
      } else {
        await page.waitForFunction(() => window.arboria && window.arboria.state === 'waiting', waitFor)
          .catch(() => { throw new Error(`${address} does not start offline`); });
      }
    }
  } finally {
    await page.close();
    await server.close().catch(() => {});
  }
}

module.exports = [
  ['after one visit the site opens offline, and it is installable', opensOffline],
];
