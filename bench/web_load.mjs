// How the web game loads on a phone's network: headless Chromium with puppeteer-core's
// "Fast 4G" and "Slow 4G" conditions over tools/web/serve.py on this machine. For each: the
// bytes over the wire until the title can be tapped and for everything the first visit
// fetches (the service worker's cache fill included), the time from navigation to the
// tappable title, and the same time for a repeat visit (served by the service worker).
//
//   node bench/web_load.mjs [--build-dir build/web] [--runs N] [--out FILE]
//
// Needs tests/web/node_modules (scripts/web/setup.sh). Times include compiling the wasm on
// this machine's cores, which a phone does more slowly.
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const web = await import(join(here, '..', 'tests', 'web', 'game_page.mjs'));
const { PredefinedNetworkConditions } = web.puppeteer;

const buildDir = resolve(web.option('--build-dir', join(web.source, 'build', 'web')));
const runs = Number(web.option('--runs', '3'));
const outFile = resolve(web.option('--out', join(buildDir, 'bench', 'web_load.json')));
const bytes = (list) => list.reduce((n, r) => n + r.bytes, 0);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Navigation to the game's first frame, to the title with its start button, and to the
// curtain gone from over it (a tap there starts the game).
async function toTitle(page, load) {
  const started = Date.now();
  await load();
  await web.gameStarted(page, 120000);
  const firstFrame = Date.now() - started;
  // When the last byte of the three files had arrived, by the page's own clock.
  const downloaded = await page.evaluate(() => {
    const t = window.ropewrapTimes || {};
    return Math.max(t.jsDownloaded || 0, t.dataDownloaded || 0, t.wasmDownloaded || 0);
  });
  await web.titleReady(page);
  const title = Date.now() - started;
  await web.titleListening(page);
  return { downloaded, firstFrame, title, tappable: Date.now() - started };
}

async function measure(browser, server, preset) {
  const context = browser.defaultBrowserContext();
  const page = await context.newPage();
  await page.emulateNetworkConditions(PredefinedNetworkConditions[preset]);
  const before = server.sent.length;
  const first = await toTitle(page, () => page.goto(server.url));
  const titleBytes = bytes(server.sent.slice(before));
  // The rest of the first visit: the service worker fills its cache.
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.ready;
    return !!registration.active && (await caches.keys()).length === 1;
  }, { timeout: 120000 });
  await new Promise((r) => setTimeout(r, 500));
  const firstVisitBytes = bytes(server.sent.slice(before));
  const again = server.sent.length;
  const repeat = await toTitle(page, () => page.reload());
  const repeatBytes = bytes(server.sent.slice(again));
  await page.close();
  return { downloadedMs: first.downloaded, firstFrameMs: first.firstFrame, firstMs: first.title, firstTappableMs: first.tappable,
    repeatFirstFrameMs: repeat.firstFrame, repeatMs: repeat.title,
    repeatTappableMs: repeat.tappable, titleBytes, firstVisitBytes, repeatBytes };
}

async function main() {
  const server = await web.startServer(join(buildDir, 'site'));
  const figures = { runs, presets: {} };
  try {
    for (const preset of ['Fast 4G', 'Slow 4G']) {
      const samples = [];
      for (let i = 0; i < runs; i++) {
        // A fresh profile each time: nothing cached, no service worker.
        const browser = await web.launchChromium({ ratio: 2 });
        try {
          samples.push(await measure(browser, server, preset));
        } finally {
          await web.closeBrowser(browser);
        }
      }
      const pick = (key) => median(samples.map((s) => s[key]));
      figures.presets[preset] = {
        network: PredefinedNetworkConditions[preset],
        downloadedMs: pick('downloadedMs'),
        loadToFirstFrameMs: pick('firstFrameMs'),
        loadToTitleMs: pick('firstMs'),
        loadToTappableTitleMs: pick('firstTappableMs'),
        repeatLoadToFirstFrameMs: pick('repeatFirstFrameMs'),
        repeatLoadToTitleMs: pick('repeatMs'),
        repeatLoadToTappableTitleMs: pick('repeatTappableMs'),
        bytesToTitle: pick('titleBytes'),
        bytesFirstVisit: pick('firstVisitBytes'),
        bytesRepeatVisit: pick('repeatBytes'),
        samples,
      };
      const f = figures.presets[preset];
      console.log(`${preset}: files in ${f.downloadedMs} ms, first frame ${f.loadToFirstFrameMs} ms, title ${f.loadToTitleMs} ms, ` +
        `tappable ${f.loadToTappableTitleMs} ms; repeat visit ${f.repeatLoadToFirstFrameMs} / ` +
        `${f.repeatLoadToTitleMs} / ${f.repeatLoadToTappableTitleMs} ms; ` +
        `${f.bytesToTitle} bytes to the title, ${f.bytesFirstVisit} for the first visit, ` +
        `${f.bytesRepeatVisit} for a repeat visit (median of ${runs})`);
    }
  } finally {
    server.server.kill();
  }
  mkdirSync(dirname(outFile), { recursive: true });
  writeFileSync(outFile, JSON.stringify(figures, null, 2) + '\n');
  console.log(`web_load: ${outFile}`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
